// Qt's own texts in Chinese once the program's translations are installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <memory>

#include "shell/hv_qt_translations.h"

namespace {

TEST(QtTranslations, BoxButtonsAndTheFileDialogSpeakChinese)
{
    // The returned translator is owned here and deleted at the end of the test. Null means no
    // translations could be installed.
    const std::unique_ptr<QTranslator> translator(InstallQtTranslations(*QApplication::instance()));
    ASSERT_TRUE(translator) << "Debian's qt6-translations-l10n is not installed";

    QMessageBox box(QMessageBox::NoIcon, QString(), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    // The Yes text may carry a mnemonic, so ampersands are removed and only the first character is
    // compared.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')).left(1), QStringLiteral("是"));

    QFileDialog dialog;
    // Without the native dialog, Qt builds its own widgets, so the label named fileNameLabel
    // exists to be found.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_TRUE(fileName);
    // Checked first against the untranslated English text, then for Chinese. The actual text is
    // printed on failure.
    EXPECT_NE(fileName->text(), QStringLiteral("File &name:"));
    EXPECT_TRUE(fileName->text().contains(QStringLiteral("文件"))) << fileName->text().toStdString();
}

} // namespace
