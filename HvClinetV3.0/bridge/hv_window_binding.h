#pragma once
// Installs the window binding into a browser profile: one user script at document creation, in
// the page's own world, in every frame of every page of the profile. GUI thread.

#include "bridge/hv_bridge_scripts.h"

class QWebEngineProfile;

void InstallWindowBinding(QWebEngineProfile* profile, const HvWindowValues& values);
// Pages created afterwards get no binding.
void RemoveWindowBinding(QWebEngineProfile* profile);
