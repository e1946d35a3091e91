#pragma once

#include "core/LineSettings.h"

#include <QString>

#include <span>

// What differs between the kinds of hierarchy nodes (COUNTER.TYPE) is said
// once, in one row per kind. Code elsewhere asks the row of a meter's kind
// what to do and never compares kind codes itself. A new meter kind is a new
// row here and its own files in the layers (see the README).

// Kind codes as stored.
enum TMeterKind : int {
    mkGroup = 0, mkGLT2 = 1, mkHLW3 = 2, mkRDX14 = 3, mkCalcReader = 4,
    mkGLT2K = 5, mkZMV1 = 6, mkGLT2v2 = 7, mkZMV1v2 = 8,
};

// The protocol a kind is read with.
enum class TReaderKind { None, Glt2, Glt2V3, Glt2K, Rdx14, CalcReader };

// How the printed reports treat a kind's meters.
struct TReportTraits {
    bool model;          // the header names its model ("TYPE")
    bool glt2kCoefs;     // its channel divisors are those of the GLT-2K
    bool pressureUnit;   // its stored pressures are in the configuration's unit
    bool glt2kRun = false;   // its report is the GLT-2K run (one template, the daily archive)
};

// The view a kind opens in its tab.
enum class TViewKind { None, Glt2, Rdx14, CalcReader, Glt2K, Zmv1, Glt2V3, Zmv1v2 };

// The tables a kind's readings are stored in: the GLT-2 family tables
// (GLT2REALDATA …) or the GLT-2 V3 tables (GLT2V3DATA …).
enum class TDataFamily { None, Glt2, Glt2V3 };

struct TMeterKindInfo {
    int code;
    const char *nameKey;            // model name: language key and Russian default
    const char *nameDefault;
    int icon;                       // index of its picture in the meter pictures; -1 none
    TViewKind view;
    TReaderKind reader;             // the reading its view starts
    TReaderKind background;         // the reading of the interval thread
    TDataFamily data;
    int configType;                 // BIGDATA.TYPE of its configuration block; 0 none
    TBaudRate baud;                 // of a new meter; brCustom: the reading settings' default
    bool showsAddress;              // the tree shows "name [address: number]", else the name only
    bool lineOptions;               // line type, number, address and schedule can be set; else only the port
    bool htmlReport;                // the report command writes the view's HTML page
    bool asksUnits;                 // ... after asking for the volume or mass naming
    bool writes;                    // the write command applies to it
    bool pushFound;                 // the push server finds a device among meters of this kind
    bool pushCreated;               // an unknown device of its reader becomes a meter of this kind
    bool pageListed;                // its meters are offered by number on the report page
    const char *editorKey;          // its entry in the hierarchy editor's model list: key and default
    const char *editorDefault;
    bool subscriberCard;            // a new meter gets its subscriber card (a ZMV1INFO row)
    bool defaultSettings;           // a new meter gets a settings block of defaults (BIGDATA, configType)
    bool writeAsksPassword;         // writing needs the administrator password
    TReportTraits report;
};

// The row of a kind; an unknown kind gets a row that reads, shows and
// offers nothing (code -1).
const TMeterKindInfo &MeterKind(int code);

// Every row, the group's included, in the order of their codes.
std::span<const TMeterKindInfo> MeterKinds();

// A node that holds meters rather than being one.
inline bool IsGroup(int kind) { return kind == mkGroup; }

// The model name of a kind ("ГЛТ-2" …); empty for a group or an unknown kind.
QString ModelName(int kind);

// Index of the kind's picture in the list of meter pictures; -1 for none.
int ModelIcon(int kind);

// The name of a meter that nobody has named yet (the push server's new
// meters): the model name of a GLT-2 until the hierarchy editor names
// another, for the rest of the run.
QString DefaultMeterName();
void SetDefaultMeterName(const QString &name);

// The entry of a kind in the hierarchy editor's model list; empty for a
// kind the editor does not offer.
QString EditorModelName(int kind);

// The kind an unknown device read with reader becomes; mkGroup when none.
int PushCreatedKind(TReaderKind reader);

// The BIGDATA type a configuration block read with reader is kept under for
// a meter of meterKind: the kind's own when the kind is read with that
// reader (a ZMV-1 keeps its block apart from a GLT-2), otherwise the type of
// the kind such a device would have been created as.
int ConfigType(int meterKind, TReaderKind reader);
