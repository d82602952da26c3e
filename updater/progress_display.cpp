// The progress window's timer: once a second the bar shows the rounded percentage received.
// UI thread only; reads totalBytes once per tick as one whole value.
#include "core/window.h"
#include "net/download.h"
#include "updater/globals.h"
#include "updater/handlers.h"
#include "updater/ids.h"
#include "updater/progress_position.h"

namespace updater {

void ProgressTimerTick() {
  const std::int32_t received = net::GetBytesReceived(*download);
  const std::int32_t position = ProgressPosition(received, totalBytes.load());
  core::SetUnitProperty(ids::kProgressForm, ids::kProgressBar, ids::kProcessBarPosition, -1,
                        PositionValueSlot(position));
}

}  // namespace updater
