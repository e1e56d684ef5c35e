/*
 * Tests HvFaceCapture with real dlopen loading of a library placed in a fresh temporary directory,
 * calling CaptureFaceFromCamera and checking the message boxes it shows. Both helpers use one
 * fixed file name, so a test can make the library appear or vanish between calls on the same
 * capture object.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "bridge/hv_face_capture.h"
#include "support/recording_message_box.h"

namespace {

std::string LibraryPath(const QTemporaryDir& dir)
{
    return dir.path().toStdString() + "/VkFaceCapture.so";
}

bool PlaceLibrary(const char* built, const QTemporaryDir& dir)
{
    // QFile::copy will not overwrite an existing file, so this works only while the directory
    // holds no library yet; each test starts from its own empty QTemporaryDir.
    return QFile::copy(QString::fromUtf8(built), dir.path() + QStringLiteral("/VkFaceCapture.so"));
}

TEST(FaceCapture, AMissingLibraryIsReportedOnEveryCallAndTriedAgain)
{
    QTemporaryDir dir;
    RecordingMessageBox boxes;
    DlopenLibraryLoader loader;
    HvFaceCapture capture(boxes, loader, LibraryPath(dir));
    EXPECT_EQ(capture.CaptureFaceFromCamera(), "");
    EXPECT_EQ(capture.CaptureFaceFromCamera(), "");
    // Two failed calls give two boxes, so a failure is not remembered and each call tries to load
    // again.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "加载插件失败！");
    EXPECT_EQ(boxes.Shown()[0].caption, "提示");
    EXPECT_EQ(boxes.Shown()[0].owner, MsgOwner::None);

    // Once the library is there, the next call loads it.
    ASSERT_TRUE(PlaceLibrary(HV_FACE_STUB, dir));
    EXPECT_EQ(capture.CaptureFaceFromCamera(), "QUJD");
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST(FaceCapture, ALoadedLibraryStaysLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(PlaceLibrary(HV_FACE_STUB, dir));
    RecordingMessageBox boxes;
    DlopenLibraryLoader loader;
    HvFaceCapture capture(boxes, loader, LibraryPath(dir));
    EXPECT_EQ(capture.CaptureFaceFromCamera(), "QUJD");
    // Removing the file after a successful load changes nothing: the next call still answers, so
    // the loaded library stays in use.
    ASSERT_TRUE(QFile::remove(dir.path() + QStringLiteral("/VkFaceCapture.so")));
    EXPECT_EQ(capture.CaptureFaceFromCamera(), "QUJD");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(FaceCapture, ALibraryWithoutTheExportIsNeverCalled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(PlaceLibrary(HV_FACE_NO_EXPORT, dir));
    RecordingMessageBox boxes;
    DlopenLibraryLoader loader;
    HvFaceCapture capture(boxes, loader, LibraryPath(dir));
    // Here the file loads but lacks the export, and each call still gives an empty answer and one
    // box.
    EXPECT_EQ(capture.CaptureFaceFromCamera(), "");
    EXPECT_EQ(capture.CaptureFaceFromCamera(), "");
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "加载插件失败！");
}

} // namespace
