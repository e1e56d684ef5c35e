/*
 * Drives a word-processing automation server in two ways so that two servers can be checked
 * against the same answers. ReachWordObjects walks from the application object to one object of
 * each Word::Class by opening the document and fetching its bookmark. AnswersToWrongArguments then
 * sends every member of Word::Members() to the object of its class with argument lists that do not
 * fit, and records the HRESULT that comes back. EditAsAPageScriptDoes goes through HvScriptObjects
 * instead, naming members by string and passing JSON values, and collects a text for each step
 * whose answer differs from what a script expects.
 */
#include "word_calls.h"

#include <filesystem>
#include <vector>

#include <QJsonDocument>

#include "document_window/hv_script_objects.h"
#include "office/hv_office_text.h"

std::map<Word::Class, DispatchDriver> ReachWordObjects(const DispatchDriver& application, const std::u16string& path,
                                                       const std::u16string& bookmark)
{
    using C = Word::Class;
    // The map is seeded with the application because every other object is reached from it. The
    // later lookups with at() need each class in the member table to have an entry here.
    std::map<C, DispatchDriver> objects{{C::Application, application}};
    objects[C::Documents] = application.GetObject(Word::Application::Documents);
    // A second value of 0 opens the document editable, as the edit path does; the view path passes
    // 1 and gets a read-only document.
    ByRefArgs open(Word::OpenValues(path, 0));
    objects[C::Document] = objects[C::Documents].CallObject(Word::Documents::Open, open.Refs());
    objects[C::Dialogs] = application.GetObject(Word::Application::Dialogs);
    // The dialog is the Save As dialog, fetched by its number passed as an I4 value.
    objects[C::Dialog] = objects[C::Dialogs].CallObject(Word::Dialogs::Item, {Variant::I4(Word::kSaveAsDialog)});
    objects[C::Selection] = application.GetObject(Word::Application::Selection);
    objects[C::Range] = objects[C::Selection].GetObject(Word::Selection::Range);
    objects[C::Bookmarks] = objects[C::Document].GetObject(Word::Document::Bookmarks);
    // The bookmark name goes by reference, as a BSTR.
    ByRefArgs name({Variant::Bstr(bookmark)});
    objects[C::Bookmark] = objects[C::Bookmarks].CallObject(Word::Bookmarks::Item, name.Refs());
    objects[C::InlineShapes] = objects[C::Range].GetObject(Word::Range::InlineShapes);
    return objects;
}

std::map<std::string, HRESULT> AnswersToWrongArguments(const std::map<Word::Class, DispatchDriver>& objects)
{
    // Gives the scode of the AutomationError thrown by the call, or S_OK when the call goes
    // through. Any other exception propagates to the caller.
    const auto answer = [](const DispatchDriver& object, const Word::Member& member, std::vector<Variant> args) {
        try {
            object.Invoke(member.id, member.kind, std::move(args));
        } catch (const AutomationError& error) {
            return error.scode();
        }
        return S_OK;
    };
    std::map<std::string, HRESULT> answers;
    for (const Word::Member& member : Word::Members()) {
        const DispatchDriver& object = objects.at(member.objectClass);
        // Every kind other than Method and PropertyGet is labelled "put".
        const char* kind = member.kind == InvokeKind::Method        ? "call"
                           : member.kind == InvokeKind::PropertyGet ? "get"
                                                                    : "put";
        // The key starts with the class's number, not its name. For example, a class numbered 3
        // with the method "Open" gives "3.Open call".
        const std::string key = std::to_string(static_cast<int>(member.objectClass)) + "." +
                                ToUtf8(std::u16string(member.name)) + " " + kind;
        const size_t count = member.parameters.size();
        // There is one Missing value more than the member declares, so a member with 2 parameters
        // receives 3 Missing values.
        answers[key + " one more"] = answer(object, member, std::vector<Variant>(count + 1, Variant::Missing()));
        // This entry is added only for members that take parameters, so a member with no
        // parameters has just the "one more" entry.
        if (count > 0)
            answers[key + " no caller's values"] = answer(object, member, std::vector<Variant>(count, Variant::Null()));
    }
    return answers;
}

std::vector<std::string> EditAsAPageScriptDoes(const ComPtr<IDispatch>& application, const std::string& path,
                                               const std::string& bookmark, const std::string& text,
                                               const std::string& picture)
{
    HvScriptObjects objects;
    std::vector<std::string> failures;
    // A step fails when the answer carries an "e" entry or when its "r" value differs from
    // `expected`. The failure text is the step name followed by the compact JSON of the whole
    // answer.
    const auto check = [&](const char* step, const QJsonObject& answer, const QJsonValue& expected) {
        if (answer.contains(QLatin1String("e")) || answer.value(QLatin1String("r")) != expected)
            failures.push_back(std::string(step) + ": " +
                               QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString());
    };
    // An object's handle from an answer, or 0 (a handle no object has) with the step's failure.
    const auto object = [&](const char* step, const QJsonObject& answer) {
        const QJsonValue handle = answer.value(QLatin1String("r")).toObject().value(QLatin1String("o"));
        if (!handle.isDouble())
            failures.push_back(std::string(step) + ": " +
                               QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString());
        return static_cast<std::int64_t>(handle.toDouble());
    };
    const QString name = QString::fromStdString(bookmark);
    // The application's handle is taken without any check, so a bad handle only shows up in the
    // failures of later steps.
    const std::int64_t app =
        static_cast<std::int64_t>(objects.Hand(application).toObject().value(QLatin1String("o")).toDouble());
    check("Visible", objects.Get(app, "Visible"), false);
    const std::int64_t documents = object("Documents", objects.Get(app, "Documents"));
    const std::int64_t document = object("Open", objects.Call(documents, "Open", {QString::fromStdString(path)}));
    const std::int64_t bookmarks = object("Bookmarks", objects.Get(document, "Bookmarks"));
    // The member name is written "exists", exactly as a script would spell it.
    check("Exists", objects.Call(bookmarks, "exists", {name}), true);
    const std::int64_t mark = object("Item", objects.Call(bookmarks, "Item", {name}));
    const std::int64_t range = object("Range", objects.Get(mark, "Range"));
    // A put must answer with no "r" entry at all, because value() of a missing key is Undefined.
    check("Text", objects.Put(range, "Text", QString::fromStdString(text)), QJsonValue::Undefined);
    const std::int64_t shapes = object("InlineShapes", objects.Get(range, "InlineShapes"));
    // The picture is added with the arguments false and true and the range's handle as the last
    // argument. The answer must carry an object handle, but that handle is not used afterwards.
    object("AddPicture",
           objects.Call(shapes, "AddPicture",
                        {QString::fromStdString(picture), false, true, objects.Hand(objects.Object(range))}));
    // The expected Name is only the file name of `path`, without its folders.
    const std::string fileName = std::filesystem::path(path).filename().string();
    check("Name", objects.Get(document, "Name"), QString::fromStdString(fileName));
    return failures;
}
