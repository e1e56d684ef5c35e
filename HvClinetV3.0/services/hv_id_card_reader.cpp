#include "services/hv_id_card_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/hv_base64.h"
#include "common/hv_encoding.h"
#include "platform/shared_library.h"

namespace fs = std::filesystem;

namespace {

// The text a library buffer holds: up to its first NUL, never past its end (a full buffer may
// have none), converted from the card's code page.
std::string BufferText(const char* buffer, std::size_t capacity)
{
    return ConvertCodePage(std::string_view(buffer, ::strnlen(buffer, capacity)), kCardCodePage, "UTF-8");
}

// A folder of the process's own (mode 0700) for one read's pictures, removed with everything in it.
class PrivateFolder {
public:
    explicit PrivateFolder(const fs::path& root)
    {
        std::string pattern = (root / "hv_idcard_XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    bool Made() const { return !m_path.empty(); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The process's current directory changed to `folder` for the life of this object, then restored
// (also when the previous one has been removed meanwhile: it is held open).
class WorkingDirectoryChange {
public:
    explicit WorkingDirectoryChange(const fs::path& folder) : m_previous(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
        m_changed = m_previous >= 0 && ::chdir(folder.c_str()) == 0;
    }
    WorkingDirectoryChange(const WorkingDirectoryChange&) = delete;
    WorkingDirectoryChange& operator=(const WorkingDirectoryChange&) = delete;
    ~WorkingDirectoryChange()
    {
        if (m_changed && ::fchdir(m_previous) != 0)
            std::perror("restoring the working directory after a card read");
        if (m_previous >= 0)
            ::close(m_previous);
    }
    bool Changed() const { return m_changed; }

private:
    int m_previous;
    bool m_changed = false;
};

std::optional<std::string> FileBase64(const fs::path& file)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string text;
    Base64EncodeFile(f, text);
    std::fclose(f);
    return text;
}

} // namespace

HvIdCardReader::HvIdCardReader(ISharedLibraryLoader& loader, std::string libraryPath, fs::path pictureRoot)
    : m_loader(loader),
      m_libraryPath(std::move(libraryPath)),
      m_pictureRoot(std::move(pictureRoot))
{
}

HvIdCardReader::~HvIdCardReader() = default;

const HvSdtApi* HvIdCardReader::Library()
{
    if (!m_api) {
        m_library = m_loader.Open(m_libraryPath, LibraryUnload::OnRelease);
        if (m_library)
            m_api = HvSdtApi::Bind(*m_library);
        if (!m_api)
            m_library.reset(); // tried again on the next read
    }
    return m_api ? &*m_api : nullptr;
}

HvIdCardRead HvIdCardReader::Read(int port, bool withPictures)
{
    const std::lock_guard lock(m_mutex);
    HvIdCardRead read;
    const HvSdtApi* api = Library();
    if (!api || !api->InitComm(port))
        return read; // the reader was not opened, so it is not closed either

    std::vector<char> samId(kSamIdCapacity, '\0');
    if (!api->GetSAMIDToStr(samId.data())) {
        read.outcome = HvIdCardOutcome::NoSamId;
        api->CloseComm();
        return read;
    }
    read.samId = BufferText(samId.data(), samId.size());

    if (!api->Authenticate()) {
        read.outcome = HvIdCardOutcome::NoCard;
        api->CloseComm();
        return read;
    }

    // Each buffer on its own and zeroed: a text that fills its buffer has no NUL of its own.
    std::array<std::vector<char>, kCardTextFields.size()> texts;
    char* buffers[kCardTextFields.size()];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i].assign(kCardTextFields[i].capacity, '\0');
        buffers[i] = texts[i].data();
    }
    const int ok = withPictures ? ReadWithPictures(*api, buffers, read)
                                : api->ReadBaseInfos(buffers[0], buffers[1], buffers[2], buffers[3], buffers[4],
                                                     buffers[5], buffers[6], buffers[7], buffers[8]);
    if (!ok) {
        read.outcome = HvIdCardOutcome::ReadFailed;
        api->CloseComm();
        return read;
    }
    read.outcome = HvIdCardOutcome::Read;
    for (std::size_t i = 0; i < texts.size(); ++i)
        read.texts[i] = BufferText(texts[i].data(), texts[i].size());
    api->CloseComm();
    return read;
}

int HvIdCardReader::ReadWithPictures(const HvSdtApi& api, char* const (&b)[kCardTextFields.size()], HvIdCardRead& read)
{
    // A new folder for every read: no picture of an earlier read or another holder can be in it.
    const PrivateFolder folder(m_pictureRoot);
    int ok = 0;
    bool libraryWroteHere = false;
    if (folder.Made()) {
        const WorkingDirectoryChange into(folder.Path());
        if (into.Changed()) {
            ok = api.ReadBaseInfosPhoto(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], 0);
            libraryWroteHere = true;
        }
    }
    // Without a folder of its own the library is not let write anywhere: the texts are read alone
    // and the photo is missing, as when the library cannot write its files.
    if (!libraryWroteHere)
        ok = api.ReadBaseInfos(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
    if (!ok)
        return ok;
    if (libraryWroteHere) {
        read.photo = FileBase64(folder.Path() / kPhotoFile);
        read.front = FileBase64(folder.Path() / kFrontFile);
        read.behind = FileBase64(folder.Path() / kBehindFile);
    }
    read.photoMissing = !read.photo;
    return ok;
}
