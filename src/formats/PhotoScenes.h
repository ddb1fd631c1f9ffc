#pragma once
// The photography lesson's views, by location (0..2) and view (1..n): the
// objects each view holds, with the text key of its name, its hint
// picture's name in the location's set and its point on the screen
// (offsets from the centre in 640 x 480 units, before the wide screen's
// scale), and the depth of the view's screen effects. The lesson asks for
// them and the disc's builder puts props where the views' cameras show
// them.

namespace formats {

constexpr int kPhotoLocations = 3;
constexpr int kPhotoViewObjects = 7;

struct PhotoObject {
    const char* key;
    const char* hint;
    float x, y;
};
struct PhotoView {
    float depth;
    int count;
    PhotoObject objects[kPhotoViewObjects];
};
struct PhotoLocation {
    const PhotoView* views;
    int count;
};

// A location's views; null outside 0..2.
const PhotoLocation* PhotoScene(int location);

}  // namespace formats
