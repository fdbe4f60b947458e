#include "services/Signal.h"

has_slots::~has_slots() { disconnect_all(); }

void has_slots::disconnect_all() {
  // Each signal drops our connections; none calls back into this set.
  std::set<SignalBase*> signals;
  signals.swap(signals_);
  for (SignalBase* signal : signals) signal->listenerGone(this);
}
