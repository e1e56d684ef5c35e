/*
 * Converts between the client's UTF-8 strings and system paths and UNO's UTF-16 strings and file
 * URLs, turns the exception being handled into text, and builds the named argument lists that
 * suite calls take.
 */
#include "office/uno/hv_uno_strings.h"

#include <com/sun/star/uno/Exception.hpp>
#include <osl/file.hxx>
#include <rtl/string.hxx>

#include <exception>

using rtl::OUString;

OUString HvToOUString(const std::string& utf8)
{
    return OUString(utf8.data(), static_cast<sal_Int32>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

std::string HvToUtf8(const OUString& text)
{
    const rtl::OString bytes = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return std::string(bytes.getStr(), static_cast<size_t>(bytes.getLength()));
}

OUString HvFileUrl(const std::string& path)
{
    OUString url;
    // Relative paths are refused rather than resolved against a working directory. A failed
    // conversion also gives an empty URL, so callers only need to test for empty.
    if (path.empty() || path.front() != '/')
        return url;
    if (osl::FileBase::getFileURLFromSystemPath(HvToOUString(path), url) != osl::FileBase::E_None)
        return OUString();
    return url;
}

std::string HvCurrentUnoError()
{
    try {
        // Rethrows the active exception to sort it by type. A UNO exception without a message gets
        // a fixed text, and any other type propagates out of this function.
        throw;
    } catch (const css::uno::Exception& e) {
        return HvToUtf8(e.Message.isEmpty() ? OUString("office error") : e.Message);
    } catch (const std::exception& e) {
        return e.what();
    }
}

css::beans::PropertyValue HvProperty(const char* name, const css::uno::Any& value)
{
    css::beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

css::uno::Sequence<css::beans::PropertyValue> HvProperties(std::initializer_list<css::beans::PropertyValue> list)
{
    // The sequence holds copies of the arguments in list order.
    return css::uno::Sequence<css::beans::PropertyValue>(list.begin(), static_cast<sal_Int32>(list.size()));
}
