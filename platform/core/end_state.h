// The program's end, as the runtime's threads see it: the end-begun flag, the one clean-up and
// the guards that the clean-up lets finish. Internal to the core runtime.
//
// Threading: every function may be called on any thread. One mutex guards the held guards and
// the two flags; the clean-up's wait for the guards is bounded, except while a holder awaits the
// user.
#pragma once

namespace core::detail {

// Marks the end begun (EndGuard::TryEnter fails from now on). True for the first call only.
bool MarkEndBegun();

// Claims the end clean-up for the caller (and marks the end begun). True for the first call only:
// the clean-up runs once, whoever asks how often.
bool ClaimCleanup();
// True once the clean-up has been claimed.
bool CleanupClaimed();

// Waits until no EndGuard is held. The bound `limitMs` counts only while no holder awaits the
// user, and starts afresh when such a wait ends. True when none is held at return.
bool WaitForGuards(int limitMs);

// Gives up the guards still held: calls each one's onAbandoned (outside the lock, in the order of
// entering) and forgets them, so that no later wait waits for them.
void AbandonGuards();

// Lets go of the guards that the calling thread holds, for a thread that ends the program and
// never returns to release them (a fatal error): the clean-up must not wait for it.
void DropGuardsOfThisThread();

#ifdef VANTREL_TEST_SEAMS
// Test seam: forgets the end, so that one test process can go through it more than once.
void ResetEndStateForTests();
#endif

}  // namespace core::detail
