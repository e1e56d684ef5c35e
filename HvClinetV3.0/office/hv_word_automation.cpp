#include "office/hv_word_automation.h"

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

} // namespace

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
