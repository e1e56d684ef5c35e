#pragma once
// What the workbook and presentation objects rely on of the spreadsheet server "Excel.Application"
// and the presentation server "Powerpoint.Application": dispatch ids per object class, event
// interfaces and events. Whatever serves the ProgIDs honours these.

#include "platform/automation/dispatch.h"

namespace Excel {

inline constexpr char16_t kProgId[] = u"Excel.Application";
inline constexpr Guid kAppEvents = Guid::Parse("{00024413-0000-0000-C000-000000000046}");

namespace Application {
inline constexpr DISPID Quit = 302;      // method
inline constexpr DISPID Visible = 558;   // put Boolean
inline constexpr DISPID Workbooks = 572; // get
} // namespace Application
namespace Workbooks {
// method: BSTR file name, then 12 variants: UpdateLinks, ReadOnly (Boolean true to view, missing to
// edit) and 10 missing.
inline constexpr DISPID Open = 682;
} // namespace Workbooks
namespace Workbook {
inline constexpr DISPID FullName = 289;   // get
inline constexpr DISPID SaveCopyAs = 175; // method, one variant: BSTR path
} // namespace Workbook
namespace Event {
inline constexpr DISPID WorkbookBeforeClose = 1570; // (workbook, by-reference Cancel)
inline constexpr DISPID WorkbookBeforeSave = 1571;  // (workbook, SaveAsUI, by-reference Cancel)
} // namespace Event

} // namespace Excel

namespace PowerPoint {

inline constexpr char16_t kProgId[] = u"Powerpoint.Application";
inline constexpr Guid kEApplication = Guid::Parse("{914934C2-5A91-11CF-8700-00AA0060263B}");

namespace Application {
inline constexpr DISPID Presentations = 2001; // get
inline constexpr DISPID Quit = 2021;          // method
inline constexpr DISPID WindowState = 2029;   // put I4, 3 maximised
inline constexpr DISPID Visible = 2030;       // put I4
} // namespace Application
namespace Presentations {
// method: BSTR file name, I4 ReadOnly (1 view, 0 edit), I4 Untitled 0, I4 WithWindow 1.
inline constexpr DISPID Open = 2005;
} // namespace Presentations
namespace Presentation {
inline constexpr DISPID FullName = 2024; // get
}
namespace Event {
inline constexpr DISPID WindowSelectionChange = 2001;
inline constexpr DISPID PresentationClose = 2004;
inline constexpr DISPID PresentationSave = 2005;
inline constexpr DISPID PresentationOpen = 2006;
inline constexpr DISPID PresentationBeforeSave = 2018;
inline constexpr DISPID SlideShowNextClick = 2019;
} // namespace Event

} // namespace PowerPoint
