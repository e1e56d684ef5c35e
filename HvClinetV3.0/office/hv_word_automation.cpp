/*
 * Holds the Word member table and the builders and checks around it. Members lists each callable
 * member by class, name, id and kind, with a rule for each parameter. FindMember resolves names
 * against that table, and CheckCall tests a call's arguments against the same rules. The value
 * builders produce argument lists shaped to those rules, and the Fire functions raise document
 * events with by-reference flags a sink may set.
 */
#include "office/hv_word_automation.h"

#include <algorithm>
#include <utility>

ByRefArgs::ByRefArgs(std::vector<Variant> values) : m_values(std::move(values)) {}

// Each result references an element of m_values, so it is valid only while this object lives and
// m_values is not resized.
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

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    // Only A to Z are folded; any other character must match exactly.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    // The four-iterator std::equal also fails on different lengths, so "Visible" matches "visible"
    // but not "Visibles".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

} // namespace

HRESULT FindMember(Class objectClass, std::u16string_view name, DISPID& dispId)
{
    // The first entry with the class and name wins; both Visible entries share an id, so either
    // order gives the same answer.
    for (const Member& member : Members()) {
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
    // Each position matches the Documents.Open entry in Members. Missing values fill the unserved
    // slots, and Format is 0 and Visible is 1 as the table demands. readOnly is checked only for
    // being an integer.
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
    // Sixteen positions, the same count SaveAs's entry checks, with all but the file name left
    // missing.
    std::vector<Variant> values = Missing(16);
    values[0] = Variant::Bstr(std::move(path));
    return values;
}

std::vector<Variant> PrintOutValues()
{
    // Eighteen positions; the two set ones carry the only values PrintOut's entry accepts there,
    // Background 0 and Copies 1.
    std::vector<Variant> values = Missing(18);
    values[0] = Variant::I2(0); // Background
    values[7] = Variant::I4(1); // Copies
    return values;
}

std::vector<Variant> SaveChangesValues(std::int16_t saveChanges, std::int16_t originalFormat,
                                       std::int16_t routeDocument)
{
    // Close and Quit's entries accept only saveChanges 0 and ignore the other two.
    return {Variant::I2(saveChanges), Variant::I2(originalFormat), Variant::I2(routeDocument)};
}

std::vector<Variant> ShowValues()
{
    return {Variant::I2(0)};
}

std::vector<Variant> GoToLastLineValues()
{
    // The two set values are the ones Selection.GoTo's entry requires; the last two stay missing.
    return {Variant::I2(3), Variant::I2(-1), Variant::Missing(), Variant::Missing()};
}

std::vector<Variant> MoveDownParagraphValues()
{
    // The first value is the one MoveDown's entry requires; the two optional ones are left out.
    return {Variant::I2(4), Variant::Missing(), Variant::Missing()};
}

std::vector<Variant> InsertFileValues()
{
    return Missing(4);
}

std::vector<Variant> AddPictureValues(ComPtr<IDispatch> range)
{
    // The three values follow the order of AddPicture's last three parameters in Members.
    return {Variant::I2(0), Variant::I2(1), Variant::Dispatch(std::move(range))};
}

bool FireDocumentBeforeSave(ConnectionPoint& events, const ComPtr<IDispatch>& document, bool saveAsUI)
{
    // Both flags live on this frame and are passed by reference, so a sink can write them during
    // Fire.
    VariantBool cancel = VARIANT_FALSE;
    VariantBool asUI = saveAsUI ? VARIANT_TRUE : VARIANT_FALSE;
    // Arguments last-first; the document is held for the call, so that a sink that drops its own
    // references still sees it.
    DispParams params{{Variant::BoolRef(&cancel), Variant::BoolRef(&asUI), Variant::Dispatch(document)}};
    events.Fire(Event::DocumentBeforeSave, params);
    // Only cancel is read back; any change a sink makes to asUI is dropped.
    return cancel != VARIANT_FALSE;
}

bool FireDocumentBeforeClose(ConnectionPoint& events, const ComPtr<IDispatch>& document)
{
    VariantBool cancel = VARIANT_FALSE;
    DispParams params{{Variant::BoolRef(&cancel), Variant::Dispatch(document)}};
    events.Fire(Event::DocumentBeforeClose, params);
    return cancel != VARIANT_FALSE;
}

namespace {

using Takes = Parameter::Takes;

Parameter Required(Takes takes, std::optional<std::int32_t> only = std::nullopt)
{
    // The fields are the kind, the single accepted value if any, and whether the argument must be
    // given.
    return {takes, only, true};
}

Parameter Optional(Takes takes, std::optional<std::int32_t> only = std::nullopt)
{
    return {takes, only, false};
}

std::vector<Parameter> Unserved(size_t count)
{
    // Optional so that leaving it out passes, yet Fits rejects any value given there.
    return std::vector<Parameter>(count, Optional(Takes::Unserved));
}

std::vector<Parameter> Then(std::vector<Parameter> first, const std::vector<Parameter>& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// Close and Quit: without saving only (the client uploads through its own saves); the format and
// routing have nothing to change in the suite.
std::vector<Parameter> WithoutSaving()
{
    return {Required(Takes::Number, 0), Optional(Takes::Ignored), Optional(Takes::Ignored)};
}

bool IsInteger(const Variant& value)
{
    // A Boolean counts as an integer, so a Number or Truth slot accepts it.
    return value.type() == VarType::I2 || value.type() == VarType::I4 || value.type() == VarType::Bool;
}

bool Fits(const Parameter& parameter, const Variant& value)
{
    switch (parameter.takes) {
    case Takes::Text: return value.type() == VarType::Bstr;
    case Takes::Object: return value.type() == VarType::Dispatch && value.toDispatch();
    // Number compares the exact value: with only 0, I4(3) fails.
    case Takes::Number: return IsInteger(value) && (!parameter.only || value.toInt() == *parameter.only);
    // Truth compares the truth of both sides, not the number itself.
    case Takes::Truth: return IsInteger(value) && (!parameter.only || value.toBool() == (*parameter.only != 0));
    case Takes::Ignored: return true;
    // Unserved accepts no value at all; leaving it out is the only way past.
    case Takes::Unserved: return false;
    }
    return false;
}

} // namespace

const std::vector<Member>& Members()
{
    using K = InvokeKind;
    // Built once on first use; the order matters only to FindMember, which takes the first name
    // match.
    static const std::vector<Member> members{
        {Class::Application, u"Visible", Application::Visible, K::PropertyGet, {}},
        {Class::Application, u"Visible", Application::Visible, K::PropertyPut, {Required(Takes::Truth)}},
        {Class::Application, u"Documents", Application::Documents, K::PropertyGet, {}},
        {Class::Application, u"ActiveDocument", Application::ActiveDocument, K::PropertyGet, {}},
        {Class::Application, u"Dialogs", Application::Dialogs, K::PropertyGet, {}},
        {Class::Application, u"Selection", Application::Selection, K::PropertyGet, {}},
        {Class::Application, u"Quit", Application::Quit, K::Method, WithoutSaving()},
        // Read-only (viewing, printing) or editable, shown, in the format the file has, no passwords.
        {Class::Documents,
         u"Open",
         Documents::Open,
         K::Method,
         {Required(Takes::Text), Optional(Takes::Ignored), Optional(Takes::Truth), Optional(Takes::Ignored),
          Optional(Takes::Unserved), Optional(Takes::Unserved), Optional(Takes::Ignored), Optional(Takes::Unserved),
          Optional(Takes::Unserved), Optional(Takes::Number, 0), Optional(Takes::Unserved), Optional(Takes::Truth, 1),
          Optional(Takes::Ignored), Optional(Takes::Ignored), Optional(Takes::Ignored), Optional(Takes::Unserved)}},
        {Class::Document, u"Name", Document::Name, K::PropertyGet, {}},
        {Class::Document, u"Path", Document::Path, K::PropertyGet, {}},
        // The format follows the file name's extension.
        {Class::Document, u"SaveAs", Document::SaveAs, K::Method, Then({Required(Takes::Text)}, Unserved(15))},
        // One copy of everything to the default printer, finished when the call returns.
        {Class::Document, u"PrintOut", Document::PrintOut, K::Method,
         [] {
             // Only Background and Copies are served; the other sixteen reject a value.
             std::vector<Parameter> parameters = Unserved(18);
             parameters[0] = Optional(Takes::Truth, 0);  // Background
             parameters[7] = Optional(Takes::Number, 1); // Copies
             return parameters;
         }()},
        {Class::Document, u"Close", Document::Close, K::Method, WithoutSaving()},
        {Class::Document, u"Bookmarks", Document::Bookmarks, K::PropertyGet, {}},
        {Class::Dialogs, u"Item", Dialogs::Item, K::Method, {Required(Takes::Number, kSaveAsDialog)}},
        {Class::Dialog, u"Show", Dialog::Show, K::Method, {Optional(Takes::Number, 0)}},
        {Class::Selection,
         u"GoTo",
         Selection::GoTo,
         K::Method,
         {Required(Takes::Number, 3), Required(Takes::Number, -1), Optional(Takes::Unserved),
          Optional(Takes::Unserved)}},
        {Class::Selection,
         u"MoveDown",
         Selection::MoveDown,
         K::Method,
         {Required(Takes::Number, 4), Optional(Takes::Number, 1), Optional(Takes::Truth, 0)}},
        {Class::Selection, u"TypeText", Selection::TypeText, K::Method, {Required(Takes::Text)}},
        {Class::Selection, u"Range", Selection::Range, K::PropertyGet, {}},
        {Class::Range, u"Text", Range::Text, K::PropertyPut, {Required(Takes::Text)}},
        {Class::Range, u"InlineShapes", Range::InlineShapes, K::PropertyGet, {}},
        // Inserted where the range stands, as it is: no other range, no link, no attachment.
        {Class::Range,
         u"InsertFile",
         Range::InsertFile,
         K::Method,
         {Required(Takes::Text), Optional(Takes::Unserved), Optional(Takes::Ignored), Optional(Takes::Truth, 0),
          Optional(Takes::Truth, 0)}},
        {Class::Bookmarks, u"Item", Bookmarks::Item, K::Method, {Required(Takes::Text)}},
        {Class::Bookmarks, u"Exists", Bookmarks::Exists, K::Method, {Required(Takes::Text)}},
        {Class::Bookmark, u"Range", Bookmark::Range, K::PropertyGet, {}},
        // Embedded, never linked, at a range of the same server.
        {Class::InlineShapes,
         u"AddPicture",
         InlineShapes::AddPicture,
         K::Method,
         {Required(Takes::Text), Optional(Takes::Truth, 0), Optional(Takes::Truth, 1), Required(Takes::Object)}},
    };
    return members;
}

const Variant* Given(const DispParams& params, size_t index)
{
    // An index beyond the passed count reports as not given.
    if (index >= params.args.size())
        return nullptr;
    // The value is taken through deref; a missing one reports as not given, like one beyond the
    // count.
    const Variant& value = params.argAt(index)->deref();
    return value.isMissing() ? nullptr : &value;
}

bool OpensReadOnly(const DispParams& params)
{
    // Position 2 is the ReadOnly slot in Open's entry; absent or missing means not read-only.
    const Variant* readOnly = Given(params, 2);
    return readOnly && readOnly->toBool();
}

HRESULT CheckCall(Class objectClass, DISPID id, InvokeKind kind, const DispParams& params)
{
    for (const Member& member : Members()) {
        // A member matches only on class, id and kind together, so Visible's get and put are
        // checked separately.
        if (member.objectClass != objectClass || member.id != id || member.kind != kind)
            continue;
        // More arguments than declared slots is a mismatch, not a member error.
        if (params.args.size() > member.parameters.size())
            return DISP_E_TYPEMISMATCH;
        for (size_t i = 0; i < member.parameters.size(); ++i) {
            const Parameter& parameter = member.parameters[i];
            const Variant* value = Given(params, i);
            // A given value must fit its rule, and an absent one fails only when required. For
            // example, Open with a file name and Format 0 passes, and with Format 3 fails.
            if (value ? !Fits(parameter, *value) : parameter.required)
                return DISP_E_TYPEMISMATCH;
        }
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace Word
