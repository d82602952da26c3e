// Injected failures of the file-system seam, for the tests of the undo: the Nth call of one
// kind of operation fails as the system would (a full disk, a file in use). Built into the
// test variant of this layer only.
#pragma once

namespace zip::fs {

enum class FaultPoint { kCreateFile, kWrite, kMove, kMakeDirectory, kRemove, kAttributes };

#if VANTREL_TEST_SEAMS

// Makes the `nth` (1-based) next call at `point` fail; 0 disarms. Armed between runs, while
// no extraction runs; the calls themselves may come from any thread.
void ArmFault(FaultPoint point, int nth);
void DisarmFaults();

// Called by the seam at each operation; true when this call must fail.
bool FaultFires(FaultPoint point);

#else

constexpr bool FaultFires(FaultPoint) { return false; }

#endif

}  // namespace zip::fs
