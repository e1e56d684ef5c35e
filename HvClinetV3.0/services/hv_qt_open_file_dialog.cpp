#include "services/hv_qt_open_file_dialog.h"

#include <QFile>
#include <QFileDialog>

std::optional<std::string> HvQtOpenFileDialog::ChooseOpenFile(const std::vector<HvFileFilter>& filters)
{
    // No parent window: the dialog is modal for the whole application while the page waits.
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList names;
    for (const HvFileFilter& filter : filters)
        names << QString::fromStdString(FormatNameFilter(filter));
    if (!names.isEmpty())
        dialog.setNameFilters(names);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}
