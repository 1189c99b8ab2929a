// ProcessStats: figures of this process for the frame benchmark: seconds since it started and
// its resident memory.
#pragma once

namespace ovalune {

class ProcessStats {
public:
    /// Seconds since the process started (from the kernel's start time; 10 ms steps).
    static double secondsSinceStart();
    /// Resident memory now and at its peak, in MiB (0 where /proc is not there).
    static double residentMiB();
    static double peakResidentMiB();
};

}  // namespace ovalune
