/*
 * Keeps at most one window-binding user script on a profile, finding and replacing it by its name.
 */
#include "bridge/hv_window_binding.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString kScriptName = QStringLiteral("hv-window-binding");

} // namespace

void RemoveWindowBinding(QWebEngineProfile* profile)
{
    QWebEngineScriptCollection* scripts = profile->scripts();
    for (const QWebEngineScript& old : scripts->find(kScriptName))
        scripts->remove(old);
}

void InstallWindowBinding(QWebEngineProfile* profile, const HvWindowValues& values)
{
    // Removing first stops repeated installs from stacking scripts; every script with this name
    // goes.
    RemoveWindowBinding(profile);

    QWebEngineScript script;
    script.setName(kScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    // The source is built from values now; a later change of values needs a fresh install.
    script.setSourceCode(HvWindowBindingScript(values));
    profile->scripts()->insert(script);
}
