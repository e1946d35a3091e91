#pragma once

class QComboBox;

// The list of the printed forms of a heat meter's report: "Форма 1. 1-й
// канал", "Форма 1. 2-й канал", "Форма 1. 1,2-й канал", "Форма 2"; the
// index chosen is the report's kind.
QComboBox *NewFormList();
// Its texts in the current language.
void ApplyFormTexts(QComboBox &list);
