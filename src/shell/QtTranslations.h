#pragma once

#include <QString>

// Qt's own texts (standard buttons, the file, colour and message dialogs) in
// the language of the given code, from the translations Qt installs
// (Debian: qt6-translations-l10n). Those of the language before are
// removed; a language Qt has no file for leaves Qt's English.
// Answers whether a translation was found.
bool InstallQtTranslations(const QString &languageCode);
