#pragma once

#include <QByteArray>

// The statement both report benchmarks print: landscape A4, a page header
// of column titles, one data band over the data set "data" with fields F0
// (text) and F1... (numbers shown "%2.2f"), columns as wide as their values
// side by side, and "page N of M" in the footer.
QByteArray StatementTemplate(int columns);
