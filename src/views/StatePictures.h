#pragma once

#include <QPixmap>
#include <QString>

// The state pictures of the meter views (180 × 63), by resource name:
// "OFF" idle, "ON" connected, "ONREAD" reading, "ONWRITE" writing,
// "ONERROR" the last exchange failed. Their captions are in the interface
// language; each is drawn once per language, then shared.
QPixmap StatePicture(const QString &name);
