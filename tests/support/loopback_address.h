#pragma once

#include <QString>

namespace vxt::test {

// A loopback address that belongs to this test process: 127.X.Y.n with X (128-255) and Y
// taken from the process id, and n (1-254) chosen by the test, one per simulated device. Two
// processes that run at the same time have different ids, so two test runs side by side never
// bind the same address (ids 32768 apart share one; the bind check then says so).
QString ownLoopbackAddress(int n);

// What a test says when its simulated device cannot bind its address.
QString bindFailureMessage(const QString &address);

} // namespace vxt::test
