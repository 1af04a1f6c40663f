// The walks in shards that run side by side: KORVANE_WALK_SHARD="k/n" walks
// every n-th item from the k-th on (all of them when unset).
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

struct Shard {
  int index = 0;
  int count = 1;
  bool Takes(int n) const { return n % count == index; }
};

inline Shard ShardFromEnvironment() {
  Shard shard;
  const QByteArray value = qgetenv("KORVANE_WALK_SHARD");
  const QList<QByteArray> parts = value.split('/');
  if (parts.size() == 2) {
    bool ok1 = false, ok2 = false;
    const int k = parts[0].toInt(&ok1), n = parts[1].toInt(&ok2);
    if (ok1 && ok2 && n > 0 && k >= 0 && k < n) shard = {k, n};
  }
  return shard;
}
