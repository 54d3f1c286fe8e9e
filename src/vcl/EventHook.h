#pragma once
// An event filter given as a function: a window watches the events of a
// control it does not own (pointer leaving a button, a press of the right
// button) without a class of its own for each. The function returns true to
// swallow the event.
#include <QEvent>
#include <QObject>
#include <functional>

namespace vcl {

class TEventHook : public QObject {
public:
  TEventHook(QObject* watched, std::function<bool(QEvent*)> onEvent)
      : QObject(watched), onEvent_(std::move(onEvent)) {
    watched->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* e) override { return onEvent_ && onEvent_(e); }

private:
  std::function<bool(QEvent*)> onEvent_;
};

}  // namespace vcl
