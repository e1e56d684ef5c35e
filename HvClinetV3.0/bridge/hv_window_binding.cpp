#include "bridge/hv_window_binding.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

void InstallWindowBinding(QWebEngineProfile* profile, const HvWindowValues& values)
{
    const QString name = QStringLiteral("hv-window-binding");
    QWebEngineScriptCollection* scripts = profile->scripts();
    for (const QWebEngineScript& old : scripts->find(name))
        scripts->remove(old);

    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(HvWindowBindingScript(values));
    scripts->insert(script);
}
