#include "office/hv_word_automation.h"

#include <algorithm>

ByRefArgs::ByRefArgs(std::vector<Variant> values) : m_values(std::move(values)) {}

std::vector<Variant> ByRefArgs::Refs()
{
    std::vector<Variant> refs;
    refs.reserve(m_values.size());
    for (Variant& value : m_values)
        refs.push_back(Variant::ByRef(&value));
    return refs;
}

namespace Word {

namespace {

std::vector<Variant> Missing(size_t count)
{
    return std::vector<Variant>(count, Variant::Missing());
}

struct Member {
    Class objectClass;
    std::u16string_view name;
    DISPID id;
};

constexpr Member kMembers[] = {
    {Class::Application, u"Visible", Application::Visible},
    {Class::Application, u"Documents", Application::Documents},
    {Class::Application, u"ActiveDocument", Application::ActiveDocument},
    {Class::Application, u"Dialogs", Application::Dialogs},
    {Class::Application, u"Selection", Application::Selection},
    {Class::Application, u"Quit", Application::Quit},
    {Class::Documents, u"Open", Documents::Open},
    {Class::Document, u"Name", Document::Name},
    {Class::Document, u"Path", Document::Path},
    {Class::Document, u"SaveAs", Document::SaveAs},
    {Class::Document, u"PrintOut", Document::PrintOut},
    {Class::Document, u"Close", Document::Close},
    {Class::Document, u"Bookmarks", Document::Bookmarks},
    {Class::Dialogs, u"Item", Dialogs::Item},
    {Class::Dialog, u"Show", Dialog::Show},
    {Class::Selection, u"GoTo", Selection::GoTo},
    {Class::Selection, u"MoveDown", Selection::MoveDown},
    {Class::Selection, u"TypeText", Selection::TypeText},
    {Class::Selection, u"Range", Selection::Range},
    {Class::Range, u"Text", Range::Text},
    {Class::Range, u"InlineShapes", Range::InlineShapes},
    {Class::Range, u"InsertFile", Range::InsertFile},
    {Class::Bookmarks, u"Item", Bookmarks::Item},
    {Class::Bookmarks, u"Exists", Bookmarks::Exists},
    {Class::Bookmark, u"Range", Bookmark::Range},
    {Class::InlineShapes, u"AddPicture", InlineShapes::AddPicture},
};

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

} // namespace

HRESULT FindMember(Class objectClass, std::u16string_view name, DISPID& dispId)
{
    for (const Member& member : kMembers) {
        if (member.objectClass == objectClass && SameIgnoringAsciiCase(member.name, name)) {
            dispId = member.id;
            return S_OK;
        }
    }
    dispId = -1;
    return DISP_E_UNKNOWNNAME;
}

std::vector<Variant> OpenValues(std::u16string path, std::int32_t readOnly)
{
    const Variant m = Variant::Missing();
    return {Variant::Bstr(std::move(path)), // FileName
            Variant::Bool(false),           // ConfirmConversions
            Variant::I4(readOnly),          // ReadOnly
            Variant::I4(0),                 // AddToRecentFiles
            m,
            m,              // PasswordDocument, PasswordTemplate
            Variant::I2(0), // Revert
            m,
            m,              // WritePasswordDocument, WritePasswordTemplate
            Variant::I4(0), // Format
            m,              // Encoding
            Variant::I2(1), // Visible
            m,
            m,
            m,
            m}; // OpenAndRepair, DocumentDirection, NoEncodingDialog, XMLTransform
}

std::vector<Variant> SaveAsValues(std::u16string path)
{
    std::vector<Variant> values = Missing(16);
    values[0] = Variant::Bstr(std::move(path));
    return values;
}

std::vector<Variant> PrintOutValues()
{
    std::vector<Variant> values = Missing(18);
    values[0] = Variant::I2(0); // Background
    values[7] = Variant::I4(1); // Copies
    return values;
}

std::vector<Variant> SaveChangesValues(std::int16_t saveChanges, std::int16_t originalFormat,
                                       std::int16_t routeDocument)
{
    return {Variant::I2(saveChanges), Variant::I2(originalFormat), Variant::I2(routeDocument)};
}

std::vector<Variant> ShowValues()
{
    return {Variant::I2(0)};
}

std::vector<Variant> GoToLastLineValues()
{
    return {Variant::I2(3), Variant::I2(-1), Variant::Missing(), Variant::Missing()};
}

std::vector<Variant> MoveDownParagraphValues()
{
    return {Variant::I2(4), Variant::Missing(), Variant::Missing()};
}

std::vector<Variant> InsertFileValues()
{
    return Missing(4);
}

std::vector<Variant> AddPictureValues(ComPtr<IDispatch> range)
{
    return {Variant::I2(0), Variant::I2(1), Variant::Dispatch(std::move(range))};
}

bool FireDocumentBeforeSave(ConnectionPoint& events, const ComPtr<IDispatch>& document, bool saveAsUI)
{
    VariantBool cancel = VARIANT_FALSE;
    VariantBool asUI = saveAsUI ? VARIANT_TRUE : VARIANT_FALSE;
    // Arguments last-first; the document is held for the call, so that a sink that drops its own
    // references still sees it.
    DispParams params{{Variant::BoolRef(&cancel), Variant::BoolRef(&asUI), Variant::Dispatch(document)}};
    events.Fire(Event::DocumentBeforeSave, params);
    return cancel != VARIANT_FALSE;
}

bool FireDocumentBeforeClose(ConnectionPoint& events, const ComPtr<IDispatch>& document)
{
    VariantBool cancel = VARIANT_FALSE;
    DispParams params{{Variant::BoolRef(&cancel), Variant::Dispatch(document)}};
    events.Fire(Event::DocumentBeforeClose, params);
    return cancel != VARIANT_FALSE;
}

} // namespace Word
