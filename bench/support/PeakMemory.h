#pragma once

// The peak resident memory of the process (VmHWM), reset before a run so
// that each run reports its own peak.
void ResetPeakMemory();
// The peak since the last reset, in megabytes.
double PeakMemoryMb();
// The resident memory now (VmRSS), in megabytes.
double ResidentMemoryMb();
