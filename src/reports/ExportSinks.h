#pragma once

// The export sink of each format, made by OpenExport (Export.cpp).

#include "reports/Export.h"
#include "reports/OutputFile.h"

std::unique_ptr<TExportSink> MakePdfSink(std::unique_ptr<TOutputFile> file, const QString &title);
std::unique_ptr<TExportSink> MakeXlsxSink(std::unique_ptr<TOutputFile> file, const QString &title,
                                          const std::shared_ptr<const TReportLayout> &layout);
std::unique_ptr<TExportSink> MakeRtfSink(std::unique_ptr<TOutputFile> file, const QString &title, const QString &folder);
std::unique_ptr<TExportSink> MakeHtmlSink(std::unique_ptr<TOutputFile> file, const QString &title);
