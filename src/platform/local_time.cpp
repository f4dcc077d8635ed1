/*
 * Reads the local date and time once through Qt and copies its fields, to whole seconds, into a
 * TestMoment.
 */
#include "platform/local_time.h"

#include <QDateTime>

namespace vnx::platform {

store::TestMoment nowMoment() {
  const QDateTime now = QDateTime::currentDateTime();
  store::TestMoment m;
  m.year = now.date().year();
  m.month = now.date().month();
  m.day = now.date().day();
  m.hour = now.time().hour();
  m.minute = now.time().minute();
  m.second = now.time().second();
  return m;
}

}  // namespace vnx::platform
