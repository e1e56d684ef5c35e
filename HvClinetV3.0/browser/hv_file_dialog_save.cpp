/*
 * Builds a Qt save dialog from HvSaveDialogSettings and runs it either blocking, through exec in
 * DoModal, or without blocking, through the finished signal in Ask. Both turn the dialog's result
 * into an optional path through Chosen.
 */
#include "browser/hv_file_dialog_save.h"

#include <QApplication>

CFileDialogSave::CFileDialogSave(const HvSaveDialogSettings& settings)
    : QFileDialog(nullptr, QString::fromStdString(settings.caption))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowIcon(QApplication::windowIcon());
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The label keeps its own "(*.*)"; the pattern that filters follows it and stays hidden.
    setOption(QFileDialog::HideNameFilterDetails);
    setNameFilter(QString::fromStdString(settings.filterLabel + " (" + settings.filterPattern + ")"));
    setDefaultSuffix(QString::fromStdString(settings.defaultSuffix));
    // The proposed path is preselected, so the name field starts filled in.
    selectFile(QString::fromStdString(settings.proposedPath));
    move(0, 0);
}

std::optional<QString> CFileDialogSave::DoModal()
{
    return Chosen(exec());
}

void CFileDialogSave::Ask(std::function<void(std::optional<QString>)> answered)
{
    // Deleted once closed, so any holder must keep it only through a guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    connect(this, &QDialog::finished, this,
            [this, answered = std::move(answered)](int result) { answered(Chosen(result)); });
    show();
}

std::optional<QString> CFileDialogSave::Chosen(int result) const
{
    // A rejected dialog and an accepted one with nothing selected both count as cancelled.
    if (result != QDialog::Accepted || selectedFiles().isEmpty())
        return std::nullopt;
    return selectedFiles().constFirst();
}
