#include "shell/hv_delete_shell_item.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <memory>

#include "shell/hv_cache_folder.h"

bool DeleteShellItem(const std::string& folder)
{
    QProgressDialog progress(QStringLiteral("正在删除..."), QString(), 0, 0);
    progress.setWindowTitle(QStringLiteral("删除"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();

    bool deleted = false;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&deleted, folder] { deleted = DeleteFolderTree(folder); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait(); // already finished: makes `deleted` visible here
    return deleted;
}
