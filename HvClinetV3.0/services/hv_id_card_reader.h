#pragma once
// One whole identity-card read through the vendor's library: open the reader at a port, read its
// SAM identifier, find the card, read its texts (and with pictures, the library's picture files),
// close the reader. Nothing is kept between reads except the loaded library.
//
// Any thread but the GUI thread: a read blocks for as long as the library takes, and reads from
// several threads wait for each other on one lock. The library writes its pictures into the current
// directory, so a read with pictures makes a private folder under the picture root, makes it the
// current directory only while the library writes into it (under the same lock) and then restores
// the previous one. Owned by the identity-card service; the loader must outlive it.

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/hv_sdt_api.h"

class ISharedLibrary;
class ISharedLibraryLoader;

enum class HvIdCardOutcome {
    NoReader,   // InitComm failed, or the library or one of its entry points is missing
    NoSamId,    // GetSAMIDToStr failed
    NoCard,     // Authenticate failed
    ReadFailed, // ReadBaseInfos or ReadBaseInfosPhoto failed
    Read,
};

struct HvIdCardRead {
    HvIdCardOutcome outcome = HvIdCardOutcome::NoReader;
    std::optional<std::string> samId;                      // UTF-8, once the identifier was read
    std::array<std::string, kCardTextFields.size()> texts; // UTF-8, in kCardTextFields order, once read
    // Base64 of the picture files the library wrote (reads with pictures only).
    std::optional<std::string> photo;
    std::optional<std::string> front;
    std::optional<std::string> behind;
    // A read with pictures succeeded but left no photo.
    bool photoMissing = false;
};

class HvIdCardReader {
public:
    // `libraryPath`: the vendor's library, loaded on the first read that finds it and kept loaded.
    // `pictureRoot`: where the private picture folder of each read is made.
    HvIdCardReader(ISharedLibraryLoader& loader, std::string libraryPath, std::filesystem::path pictureRoot);
    HvIdCardReader(const HvIdCardReader&) = delete;
    HvIdCardReader& operator=(const HvIdCardReader&) = delete;
    ~HvIdCardReader();

    HvIdCardRead Read(int port, bool withPictures);

private:
    // The bound entry points; nullptr when the library or an entry point is missing. Under m_mutex.
    const HvSdtApi* Library();
    // ReadBaseInfosPhoto in a private folder, then the pictures taken up from it. Under m_mutex.
    int ReadWithPictures(const HvSdtApi& api, char* const (&buffers)[kCardTextFields.size()], HvIdCardRead& read);

    ISharedLibraryLoader& m_loader;
    const std::string m_libraryPath;
    const std::filesystem::path m_pictureRoot;
    std::mutex m_mutex;
    std::unique_ptr<ISharedLibrary> m_library;
    std::optional<HvSdtApi> m_api;
};
