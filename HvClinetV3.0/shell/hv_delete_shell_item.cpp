/*
 * Shows an indeterminate progress window at once (range 0 to 0, no cancel text), then blocks while
 * DeleteFolderTree runs on a worker; its result comes back through the captured reference.
 */
#include "shell/hv_delete_shell_item.h"

#include <QProgressDialog>

#include "platform/worker_wait.h"
#include "platform/cache_folder.h"

bool DeleteShellItem(const std::string& folder)
{
    QProgressDialog progress(QStringLiteral("正在删除..."), QString(), 0, 0);
    progress.setWindowTitle(QStringLiteral("删除"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();

    bool deleted = false;
    RunOnWorkerAndWait([&deleted, &folder] { deleted = DeleteFolderTree(folder); }, HvWaitInput::Accept);
    return deleted;
}
