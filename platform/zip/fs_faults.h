// Injected failures of the file-system seam, for the tests of the undo: the Nth call of one
// kind of operation fails as the system would (a full disk, a file in use). Off unless a
// test arms it; the product never does.
#pragma once

namespace zip::fs {

enum class FaultPoint { kCreateFile, kWrite, kMove, kMakeDirectory, kRemove };

// Makes the `nth` (1-based) next call at `point` fail; 0 disarms. Not thread-safe: for
// single-threaded tests.
void ArmFault(FaultPoint point, int nth);
void DisarmFaults();

// Called by the seam at each operation; true when this call must fail.
bool FaultFires(FaultPoint point);

}  // namespace zip::fs
