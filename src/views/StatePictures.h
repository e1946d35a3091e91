#pragma once

#include <QPixmap>
#include <QString>

// The state pictures of the meter views (180 × 63), by resource name:
// "OFF" idle, "ON" connected, "ONREAD" reading, "ONWRITE" writing,
// "ONERROR" the last exchange failed. Drawn once, then shared.
QPixmap StatePicture(const QString &name);
