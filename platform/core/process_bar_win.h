// ProcessBar: the system progress-bar control ("msctls_progress32"). Windows only; UI thread.
#pragma once

#include "core/unit_win.h"

namespace core::detail {

class ProcessBarUnit : public Unit {
 public:
  explicit ProcessBarUnit(const UnitDefinition& definition);
  bool Create(HWND parent, int controlId) override;
  // Own properties: 0 border style (0..5), 1 vertical, 2 smooth, 3 minimum, 4 maximum, 5 position.
  void SetOwnProperty(int index, std::int64_t value) override;
  std::int64_t OwnProperty(int index) const override;

 private:
  bool CreateControl();
  void SendRange();
  void SendPosition();

  HWND parent_ = nullptr;
  int controlId_ = 0;
  ProcessBarProperties properties_;
};

}  // namespace core::detail
