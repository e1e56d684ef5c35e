#pragma once
// Qt's own texts (box buttons, file dialogs) in the interface's language, Chinese, from the Qt
// translations installed with the system. GUI thread, once the application object exists.

class QCoreApplication;
class QTranslator;

// The installed translator, owned by `application`; null when the translations are missing, and
// Qt's texts then stay in English. Deleting it takes it out again.
QTranslator* InstallQtTranslations(QCoreApplication& application);
