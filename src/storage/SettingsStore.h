#pragma once

class TCounterDB;

// Loads the program's settings from the rows of OPT and GLT2INFO into the
// global records (Settings.h), and stores them back.
void LoadSettings(TCounterDB &db);
void StoreSettings(TCounterDB &db);
