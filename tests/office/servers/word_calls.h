#pragma once
// Calls against every member a "Word.Application" server serves, for holding the suite's server and
// the tests' one to the same answers.

#include <map>
#include <string>
#include <vector>

#include "office/hv_word_automation.h"
#include "platform/automation/dispatch_driver.h"

// An object of every class, reached from `application` as the callers reach it: through the
// document opened from `path`, which holds the bookmark `bookmark`.
std::map<Word::Class, DispatchDriver> ReachWordObjects(const DispatchDriver& application, const std::u16string& path,
                                                       const std::u16string& bookmark);

// For each member of the table, keyed "class.Name get|put|call": the answer of the object of its class to a
// call with one argument more than the member takes, and to one with as many arguments as it takes
// but each a value no caller passes.
std::map<std::string, HRESULT> AnswersToWrongArguments(const std::map<Word::Class, DispatchDriver>& objects);

// What a page's script does with a "Word.Application" object through the document window: members by
// name, values as a script passes them (integers as I4, booleans, texts by value, arguments left
// off). It opens `path` for editing, asks whether `bookmark` exists, writes `text` at it, puts the
// picture `picture` there and reads the document's name. Returns each step's failure ("step: answer"),
// none when every step did what a script expects.
std::vector<std::string> EditAsAPageScriptDoes(const ComPtr<IDispatch>& application, const std::string& path,
                                               const std::string& bookmark, const std::string& text,
                                               const std::string& picture);
