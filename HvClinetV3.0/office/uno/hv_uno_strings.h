#pragma once
// Conversions at the UNO edge (and the suite's argument lists): texts are UTF-8 inside the client and UTF-16 in UNO;
// files are system paths inside the client and file URLs in UNO.

#include <initializer_list>
#include <string>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

rtl::OUString HvToOUString(const std::string& utf8);
std::string HvToUtf8(const rtl::OUString& text);
// "file:///..." for an absolute system path (empty for a relative or unconvertible one).
rtl::OUString HvFileUrl(const std::string& path);
// The text of the UNO exception being handled (call only inside a catch block).
std::string HvCurrentUnoError();

// A named argument of a suite call, and a list of them.
css::beans::PropertyValue HvProperty(const char* name, const css::uno::Any& value);
css::uno::Sequence<css::beans::PropertyValue> HvProperties(std::initializer_list<css::beans::PropertyValue> list);
