/*
 * Checks each incoming presentation event against a table of its second parameter's kind, indexed
 * from the first event id. Only then are the four handled events forwarded to the owner. A save
 * also triggers a full read of the saved file, which tells the user when it fails but forwards the
 * event regardless.
 */
#include "office/hv_ppt_com_event_listener.h"

#include <array>
#include <fstream>

#include "office/hv_office_automation.h"
#include "office/hv_office_text.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/message_box.h"

namespace {

// The declared parameters of each event after the first (always a dispatch).
enum class Second { None, Boolean, Dispatch };

constexpr DISPID kFirstEvent = 2001;
// Entry i describes event 2001 + i, so the 19 entries cover 2001 to 2019.
constexpr std::array<Second, 19> kSecondParameter = {
    Second::None, Second::Boolean,  Second::Boolean,  Second::None,    Second::None,    Second::None, Second::None,
    Second::None, Second::Dispatch, Second::Dispatch, Second::None,    Second::None,    Second::None, Second::None,
    Second::None, Second::None,     Second::None,     Second::Boolean, Second::Dispatch};

bool IsDispatch(const Variant& v)
{
    // Accepts a dispatch by value, or a reference to a non-null dispatch.
    return v.vt() == static_cast<std::uint16_t>(VarType::Dispatch) || (v.dispatchRef() && *v.dispatchRef());
}

} // namespace

HvCefPptComEventListener::HvCefPptComEventListener(HvCefPptAppEventListener* owner, IMessageBox& boxes,
                                                   std::string frameworkCaption)
    : HvComEventSink(PowerPoint::kEApplication),
      m_owner(owner),
      m_boxes(boxes),
      m_caption(std::move(frameworkCaption))
{
}

HRESULT HvCefPptComEventListener::OnEvent(DISPID dispId, const Guid& riid, DispParams& params)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (dispId < kFirstEvent || dispId >= kFirstEvent + static_cast<DISPID>(kSecondParameter.size()))
        return DISP_E_MEMBERNOTFOUND;
    const Second second = kSecondParameter[static_cast<size_t>(dispId - kFirstEvent)];
    // For example, id 2002 maps to entry 1, Boolean, so exactly two arguments are required; id
    // 2001 maps to None and takes one.
    if (params.args.size() != (second == Second::None ? 1u : 2u))
        return DISP_E_BADPARAMCOUNT;
    IDispatch* presentation = LentObject(params);
    if (!presentation || (second == Second::Dispatch && !IsDispatch(params.args[0])) ||
        (second == Second::Boolean && !FlagValue(params, 0)))
        return DISP_E_TYPEMISMATCH;
    // Without an owner the event is still checked, then accepted and dropped.
    if (!m_owner)
        return S_OK;

    switch (dispId) {
    case PowerPoint::Event::PresentationClose: m_owner->OnPresentationClose(presentation); break;
    case PowerPoint::Event::PresentationSave:
        if (!FileReadable(presentation))
            m_boxes.Show(MessageBoxRequest{"read ppt file faild!", m_caption});
        m_owner->OnPresentationSave(presentation);
        break;
    case PowerPoint::Event::PresentationOpen: m_owner->OnPresentationOpen(presentation); break;
    case PowerPoint::Event::PresentationBeforeSave:
        // The flag's presence was checked above, so it is dereferenced here without a further
        // test.
        m_owner->OnPresentationBeforeSave(presentation, *FlagValue(params, 0));
        break;
    default: break;
    }
    return S_OK;
}

bool HvCefPptComEventListener::FileReadable(IDispatch* presentation)
{
    std::string path;
    try {
        path = ToUtf8(
            DispatchDriver(ComPtr<IDispatch>(presentation)).GetProperty(PowerPoint::Presentation::FullName).toString());
    } catch (const AutomationError&) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::array<char, 64 * 1024> chunk;
    // Reads until a short read; the contents are discarded.
    while (file.read(chunk.data(), chunk.size()))
        ;
    // Success only when reading ended at end of file without a stream error; an empty file gives
    // true.
    return file.eof() && !file.bad();
}
