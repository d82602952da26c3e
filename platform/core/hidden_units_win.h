// The hidden unit types: Timer and ZIP压缩 (a hidden child window each). Windows only; UI thread.
#pragma once

#include "core/unit_win.h"

namespace core::detail {

class TimerUnit : public Unit {
 public:
  explicit TimerUnit(const UnitDefinition& definition);
  bool Create(HWND parent, int controlId) override;
  bool NeverShown() const override { return true; }
  // Own property 0: the interval in ms.
  void SetOwnProperty(int index, std::int64_t value) override;
  std::int64_t OwnProperty(int index) const override;
  TimerUnitState state() const { return {interval_, running_, starts_}; }

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Start();
  void Stop();

  std::int32_t interval_;
  bool running_ = false;
  int starts_ = 0;
};

class ZipUnit : public Unit {
 public:
  explicit ZipUnit(const UnitDefinition& definition) : Unit(definition) {}
  bool Create(HWND parent, int controlId) override;
  bool NeverShown() const override { return true; }
};

}  // namespace core::detail
