/*
 * Holds the installed gallery, or a default whose operations fail, so callers can always
 * dereference.
 */
#include "game/core/PhotoGalleryService.h"

namespace {

IPhotoGallery sNoPhotoGallery;
IPhotoGallery* sPhotoGallery = &sNoPhotoGallery;

}  // namespace

void SetPhotoGallery(IPhotoGallery* gallery) { sPhotoGallery = gallery != nullptr ? gallery : &sNoPhotoGallery; }
IPhotoGallery& PhotoGallery() { return *sPhotoGallery; }
