#pragma once
// What the client and the print agent rely on of the word processor's automation server
// "Word.Application": the dispatch ids of each object class, the event interface and its events,
// the main window's class, and the argument lists the callers pass. Whatever serves the ProgID
// honours these; ids repeat across classes, so a server dispatches on (class, id).
//
// Argument lists whose items go "by pointer" keep the values in a ByRefArgs for the call.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch.h"

// Values passed as variant pointers (VT_BYREF|VT_VARIANT): they live here while the call runs.
class ByRefArgs {
public:
    explicit ByRefArgs(std::vector<Variant> values);
    ByRefArgs(const ByRefArgs&) = delete;
    ByRefArgs& operator=(const ByRefArgs&) = delete;

    // One reference to each value, in call order.
    std::vector<Variant> Refs();
    const std::vector<Variant>& Values() const { return m_values; }

private:
    std::vector<Variant> m_values;
};

namespace Word {

inline constexpr char16_t kProgId[] = u"Word.Application";
inline constexpr Guid kApplicationEvents2 = Guid::Parse("{000209FE-0000-0000-C000-000000000046}");
inline constexpr char kMainWindowClass[] = "OpusApp";
inline constexpr std::int32_t kSaveAsDialog = 84;

enum class Class {
    Application,
    Documents,
    Document,
    Dialogs,
    Dialog,
    Selection,
    Range,
    Bookmarks,
    Bookmark,
    InlineShapes
};

namespace Application {
inline constexpr DISPID Visible = 23;       // put Boolean
inline constexpr DISPID Documents = 6;      // get
inline constexpr DISPID ActiveDocument = 3; // get, empty when none
inline constexpr DISPID Dialogs = 19;       // get
inline constexpr DISPID Selection = 5;      // get
inline constexpr DISPID Quit = 1105;        // method, QuitArgs
} // namespace Application
namespace Documents {
inline constexpr DISPID Open = 19; // method, OpenArgs, returns the document
}
namespace Document {
inline constexpr DISPID Name = 0;       // get
inline constexpr DISPID Path = 3;       // get
inline constexpr DISPID SaveAs = 376;   // method, SaveAsArgs
inline constexpr DISPID PrintOut = 446; // method, PrintOutArgs
inline constexpr DISPID Close = 1105;   // method, CloseArgs
inline constexpr DISPID Bookmarks = 4;  // get
} // namespace Document
namespace Dialogs {
inline constexpr DISPID Item = 0; // method, I4 kSaveAsDialog
}
namespace Dialog {
inline constexpr DISPID Show = 336; // method, ShowArgs, returns 0 when cancelled
}
namespace Selection {
inline constexpr DISPID GoTo = 173;     // method, GoToLastLineArgs
inline constexpr DISPID MoveDown = 503; // method, MoveDownParagraphArgs
inline constexpr DISPID TypeText = 507; // method, BSTR
inline constexpr DISPID Range = 400;    // get
} // namespace Selection
namespace Range {
inline constexpr DISPID Text = 0;           // put BSTR
inline constexpr DISPID InlineShapes = 319; // get
inline constexpr DISPID InsertFile = 123;   // method, BSTR then InsertFileArgs
} // namespace Range
namespace Bookmarks {
inline constexpr DISPID Item = 0;   // method, a variant pointer holding the name
inline constexpr DISPID Exists = 6; // method, BSTR name, returns Boolean
} // namespace Bookmarks
namespace Bookmark {
inline constexpr DISPID Range = 1; // get
}
namespace InlineShapes {
inline constexpr DISPID AddPicture = 100; // method, BSTR path then AddPictureArgs
}
namespace Event {
inline constexpr DISPID Quit = 2;
inline constexpr DISPID DocumentBeforeClose = 6;
inline constexpr DISPID DocumentBeforeSave = 8;
} // namespace Event

// One parameter of a member as it is served. Values come by value or through a variant pointer
// alike, numbers and truth values in any integer width or as booleans: the client passes I2 through
// pointers, a page's script I4 and booleans by value. A parameter left off or passed as "missing"
// takes the server's default, unless it is required.
struct Parameter {
    enum class Takes {
        Text,    // a string
        Object,  // an object of the server
        Number,  // an integer (a truth value counts -1 or 0); `only` when set
        Truth,   // a truth value or an integer (non-zero is true); `only`'s truth when set
        Ignored, // any value: the server has nothing it changes
        Unserved // only "missing": the server cannot honour a value here
    };
    Takes takes = Takes::Ignored;
    std::optional<std::int32_t> only;
    bool required = false;
};

// A member of a class as it is served: its name, its id, one kind of call and its parameters in call
// order. A member served for reading and writing has a row for each. Whatever serves the ProgID takes
// exactly these calls.
struct Member {
    Class objectClass;
    std::u16string_view name;
    DISPID id;
    InvokeKind kind;
    std::vector<Parameter> parameters;
};

const std::vector<Member>& Members();

// A call checked against Members(): DISP_E_MEMBERNOTFOUND for a member or kind the class does not
// serve, DISP_E_TYPEMISMATCH for arguments its parameters do not take, else S_OK.
HRESULT CheckCall(Class objectClass, DISPID id, InvokeKind kind, const DispParams& params);

// The value given for parameter `index` (through its pointer), or null when it was left off or
// passed as "missing".
const Variant* Given(const DispParams& params, size_t index);

// Whether a checked Documents.Open asks for the document read-only (left off: editable).
bool OpensReadOnly(const DispParams& params);

// A member's id by its name, letters in either case, as a page's script reaches the objects (the
// counterpart of GetIDsOfNames); DISP_E_UNKNOWNNAME for a name the class does not serve.
HRESULT FindMember(Class objectClass, std::u16string_view name, DISPID& dispId);

// Documents.Open: 16 variant pointers. ReadOnly 1 views or prints, 0 edits.
std::vector<Variant> OpenValues(std::u16string path, std::int32_t readOnly);
// Document.SaveAs: the file name and 15 missing.
std::vector<Variant> SaveAsValues(std::u16string path);
// Document.PrintOut: Background I2 0, Copies I4 1, the rest of 18 missing.
std::vector<Variant> PrintOutValues();
// Document.Close and Application.Quit: SaveChanges, OriginalFormat, RouteDocument as I2.
std::vector<Variant> SaveChangesValues(std::int16_t saveChanges, std::int16_t originalFormat,
                                       std::int16_t routeDocument);
// Dialog.Show: one I2 0.
std::vector<Variant> ShowValues();
// Selection.GoTo: What line (3), Which last (-1), Count and Name missing.
std::vector<Variant> GoToLastLineValues();
// Selection.MoveDown: Unit paragraph (4), Count and Extend missing.
std::vector<Variant> MoveDownParagraphValues();
// Range.InsertFile after its file name: Range, ConfirmConversions, Link, Attachment missing.
std::vector<Variant> InsertFileValues();
// InlineShapes.AddPicture after its file name: LinkToFile 0, SaveWithDocument 1, the range.
std::vector<Variant> AddPictureValues(ComPtr<IDispatch> range);

// Raises DocumentBeforeSave(document, by-ref SaveAsUI, by-ref Cancel) on the sinks of `events`, as
// a word-processor server does before a save; true when a sink set Cancel.
bool FireDocumentBeforeSave(ConnectionPoint& events, const ComPtr<IDispatch>& document, bool saveAsUI);
// Raises DocumentBeforeClose(document, by-ref Cancel) on the sinks of `events`; true when a sink set
// Cancel.
bool FireDocumentBeforeClose(ConnectionPoint& events, const ComPtr<IDispatch>& document);

} // namespace Word
