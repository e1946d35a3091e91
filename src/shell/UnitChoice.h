#pragma once

class QWidget;

// Before a meter's HTML report: which names the volume and mass columns get
// ("V, м3 -> M, т" 0, "M, т -> V, м3" 1, preset). Answers the chosen index,
// or -1 when the dialog was closed without "Формировать отчет".
int ChooseReportUnits(QWidget *parent);
