#pragma once
// A chain of new pictures, as the multimedia screen hands one to a save.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MultimediaItem.h"

struct NewPicture {
  NewPicture(std::string file, char kind = CMultimediaItem::kPhoto, bool isDefault = false)
      : file(std::move(file)), kind(kind), isDefault(isDefault) {}
  // So that a list can be written as {"a.jpg", "b.jpg"}.
  NewPicture(const char* file, char kind = CMultimediaItem::kPhoto, bool isDefault = false)
      : NewPicture(std::string(file), kind, isDefault) {}
  std::string file;
  char kind;
  bool isDefault;
};

// The pictures in the given order, each linked to the next.
inline CMultimediaList NewPictureList(const std::vector<NewPicture>& pictures) {
  CMultimediaList head;
  CMultimediaItem* tail = nullptr;
  for (const NewPicture& picture : pictures) {
    auto item = std::make_unique<CMultimediaItem>();
    item->fileName = picture.file;
    item->kind = picture.kind;
    if (picture.isDefault) item->flags |= CMultimediaItem::kFlagDefault;
    CMultimediaItem* added = item.get();
    if (tail)
      tail->next = std::move(item);
    else
      head = std::move(item);
    tail = added;
  }
  return head;
}
