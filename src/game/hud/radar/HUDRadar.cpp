// The radar component: its record, reset, map modes and locks, and the map
// data: the area table, the exits, the exit choices and the locked zones.
#include "game/hud/radar/HUDRadar.h"

#include <atomic>
#include <cmath>

#include "base/Maths.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/BufferedStream.h"
#include "base/SayOnce.h"
#include "base/Trace.h"
#include "engine/actiontree/ClassId.h"
#include "formats/AreaNames.h"
#include "game/core/GameTime.h"

namespace {


// The areas whose north lies elsewhere: area, compass offset.
struct CompassRow {
    int area;
    float offset;
};
// Offsets are in radians. Rows are in no particular order and only areas that differ need one; the
// row for 62 gives the same 0 that an unlisted area gets.
constexpr CompassRow kCompass[] = {
    {20, CMaths::PI / 4.0f}, {56, -CMaths::PI / 2.0f}, {39, CMaths::PI},         {38, CMaths::PI},         {33, CMaths::PI},
    {34, CMaths::PI},        {30, -CMaths::PI / 2.0f}, {29, CMaths::PI / 2.0f},  {27, CMaths::PI / 2.0f},  {26, CMaths::PI},
    {32, CMaths::PI / 2.0f}, {18, -CMaths::PI / 2.0f}, {13, -CMaths::PI / 2.0f}, {14, CMaths::PI},         {35, CMaths::PI},
    {9, CMaths::PI / 2.0f},  {8, -CMaths::PI / 2.0f},  {23, CMaths::PI},         {2, -CMaths::PI / 2.0f},  {62, 0.0f},
    {61, CMaths::PI},        {57, CMaths::PI / 2.0f},  {55, 0.75f * CMaths::PI}, {54, CMaths::PI},         {50, -0.75f * CMaths::PI},
};

// A linear search where the first matching row wins; it runs only while the area boxes load, once
// per line.
float CompassOffset(int area) {
    for (const CompassRow& row : kCompass)
        if (row.area == area) return row.offset;
    return 0.0f;
}

// A fixed 8-byte text field, always ended.
void ReadName8(ByteReader& r, char out[9]) {
    // Nine bytes are cleared and at most eight filled, so the ninth stays zero and ends the text
    // even when the field uses its full width.
    std::memset(out, 0, 9);
    r.Bytes(out, 8);
}

// Two flags, so that the message for a short record and the one for bad map values do not share
// one.
std::atomic<bool> s_bSaidShortRecord{false};
std::atomic<bool> s_bSaidBadSections{false};

// A whole text file of the disc; empty (and false) when it cannot be read.
bool ReadDiscText(const char* path, std::vector<char>& out) {
    BufferedStream* s = BufferedStream::OpenForRead(path, 0x8000);
    if (s == nullptr) return false;
    const uint32_t size = s->GetFileSize();
    // The radar's tables are a few kilobytes; a file of megabytes is not one.
    if (size > (1u << 20)) {
        std::fprintf(stderr, "%s: %u bytes, too large for a radar table; not read\n", path, size);
        s->Close();
        return false;
    }
    out.resize(size);
    // An empty file is not a failure: the read is skipped, got equals size and the result is true
    // with no text. The size limit above also keeps the cast to int32_t in range.
    const int32_t got = size == 0 ? 0 : s->Read(out.data(), int32_t(size));
    s->Close();
    if (got != int32_t(size)) {
        std::fprintf(stderr, "%s: short read; not read\n", path);
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

int RadarMapEnum::GetType(const char* name) { return formats::RadarMapTypeOfName(name); }

HUDRadar::HUDRadar() {
    // These arrays have no default in the class, so all 32 * 32 entries of each are set to -1,
    // meaning no slot, before anything can look one up.
    for (int i = 0; i < kMaxSections * kMaxSections; ++i) m_aInteriorTxd[i] = m_aExteriorTxd[i] = m_aWinterTxd[i] = -1;
    // Halfway between the default limits, 0.5 * (0.5 + 2.0) = 1.25, until a valid record brings
    // its own starting zoom.
    m_fBigMapZoom = 0.5f * (m_fZoomLower + m_fZoomUpper);
}

HUDRadar& HUDRadar::Get() {
    // Held by pointer, so no destructor runs at program exit. The constructor must not call Get,
    // nor anything that does, such as PlaceLayout, because this static would still be
    // initialising.
    static HUDRadar* s_pRadar = new HUDRadar;
    return *s_pRadar;
}

short HUDRadar::GetHUDRadar() {
    // The number is drawn from the shared counter on the first call, so it depends on the order in
    // which types are first asked for; compare it within a run, never store it.
    static const short id = g_FakeRTTI_ID++;
    return id;
}

// Works in two phases: the whole record is read into locals, then checked, and only then copied to
// the members, so a rejected record changes nothing. The reads must keep the file's order and
// widths: 16 bytes of thumbnail source, 4 of range step, 20 of colours, 46 shorts (92 bytes) and
// 80 bytes of names make 212.
void HUDRadar::ReadFromArchive(BinArchive& archive) {
    ByteReader r = archive.GetCursor();
    float thumbSource[4];
    for (float& v : thumbSource) v = r.F32();
    const float rangeStep = r.F32();
    CRGBA colours[5];
    for (CRGBA& c : colours) {
        c.red = r.U8(), c.green = r.U8(), c.blue = r.U8(), c.alpha = r.U8();
    }
    r.S16();  // the section's texture scale: only its derived values are used
    const int sections = r.S16();
    float mini[4];
    for (float& v : mini) v = float(r.S16());
    const float radius = float(r.S16());
    const float iconSize = float(r.S16());
    // Reads whose result is dropped, here and below, keep the cursor in step with the record;
    // removing one would shift every later field.
    r.S16();
    // The upper limit is stored before the lower. Declarators are evaluated left to right, so the
    // reads stay in order; as arguments of one function call they would not be sure to.
    const float zoomStart = float(r.S16()), zoomUpper = float(r.S16()), zoomLower = float(r.S16());
    r.S16(), r.S16();
    const float bigW = float(r.S16()), bigH = float(r.S16());
    r.S16();
    const float thumbTexel = float(r.S16());
    const float thumbX = float(r.S16()), thumbY = float(r.S16());
    const float thumbW = float(r.S16()), thumbH = float(r.S16());
    int32_t ranges[4];
    for (int32_t& v : ranges) v = r.S16();
    float legend[4];
    for (float& v : legend) v = float(r.S16());
    r.S16(), r.S16(), r.S16(), r.S16(), r.S16();
    const float legendLine = float(r.S16());
    const float buttonX = float(r.S16()), buttonY = float(r.S16());
    float metrics[7];
    for (float& v : metrics) v = float(r.S16());
    const float buttonY2 = float(r.S16());
    // Five pairs of horizontal and vertical alignment names: pair 0 places the mini-map, 2 the
    // thumbnail, 3 the legend and 4 the button line. Pair 1 is read but not used.
    char names[5][2][9];
    for (auto& pair : names) {
        ReadName8(r, pair[0]);
        ReadName8(r, pair[1]);
    }
    // A record cut short keeps the layout as it stood, rather than one
    // built from zeros read past its end.
    if (!r.Ok()) {
        SayOnce(s_bSaidShortRecord, "Config/hdt/hud_data.htb: the radar's record is short; the radar keeps its layout");
        return;
    }
    // The section count is bounded because the dictionary arrays hold kMaxSections squared entries
    // and SectionSize divides by it.
    if (sections < 1 || sections > kMaxSections || zoomLower <= 0.0f || zoomUpper < zoomLower || bigW <= 0.0f ||
        bigH <= 0.0f) {
        SayOnce(s_bSaidBadSections,
                "Config/hdt/hud_data.htb: the radar's record gives a map of no sections or a zoom out of order; "
                "the radar keeps its layout");
        return;
    }
    std::memcpy(m_afThumbSource, thumbSource, sizeof thumbSource);
    m_fRangeStep = rangeStep;
    for (int i = 0; i < 5; ++i) m_aBlipColours[i] = colours[i];
    m_nSections = sections;
    m_fMiniRadius = radius;
    m_fBlipIconSize = iconSize;
    m_fZoomUpper = zoomUpper;
    m_fZoomLower = zoomLower;
    m_fBigMapZoom = zoomStart;
    m_fBigSectionWidth = bigW;
    m_fBigSectionHeight = bigH;
    m_fThumbTexelScale = thumbTexel;
    for (int i = 0; i < 4; ++i) m_aDefaultRanges[i] = ranges[i];
    m_fLegendLine = legendLine;
    std::memcpy(m_afButtonMetrics, metrics, sizeof metrics);

    // ReadAlignment leaves its result in the component's own alignment members, and align copies
    // it out. Each call overwrites the one before, which is why pair 0 is read again at the end.
    auto align = [&](int k, HorizontalEnum::Enum& h, VerticalEnum::Enum& v) {
        ReadAlignment(names[k][0], names[k][1]);
        h = HorizontalEnum::Enum(m_HorizontalAlignment);
        v = VerticalEnum::Enum(m_VerticalAlignment);
    };
    HorizontalEnum::Enum h;
    VerticalEnum::Enum v;
    align(0, h, v);
    m_MiniRect = CSprite2d::CreateRectBasedOnAlignment(mini[0], mini[1], mini[2], mini[3], h, v, false);
    align(2, h, v);
    const CVector2D thumb = CSprite2d::CreatePointBasedOnAlignment(thumbX, thumbY, h, v);
    const float thumbWidth = thumbW * CSprite2d::s_gPAR_x;
    // The thumbnail is centred across the screen and takes only its y from the aligned point. On a
    // screen 640 wide, a width of 300 gives left 170 and right 470.
    const float thumbLeft = 0.5f * float(SCREEN_WIDTH) - 0.5f * thumbWidth;
    m_ThumbRect = CRect(thumbLeft, thumb.y - 22.0f, thumbLeft + thumbWidth, thumb.y - 22.0f + thumbH);
    align(3, h, v);
    m_LegendRect = CSprite2d::CreateRectBasedOnAlignment(legend[0], legend[1], legend[2], legend[3], h, v, false);
    align(4, h, v);
    m_ButtonLine = CSprite2d::CreatePointBasedOnAlignment(buttonX, buttonY, h, v);
    m_fButtonLine2 = CSprite2d::CreatePointBasedOnAlignment(buttonX, buttonY2, h, v).y;
    // The component's own alignment is the mini-map's.
    ReadAlignment(names[0][0], names[0][1]);
    // Must come last, since it works from the default ranges, mini-map rectangle and big-map
    // values stored above.
    PlaceLayout();
}

void HUDRadar::PlaceLayout() {
    RestoreDefaultRadarRange();
    // The middle of the rectangle: 20 to 128 across and 352 to 460 down gives (74, 406).
    m_MiniCentre = CVector2D(0.5f * (m_MiniRect.left + m_MiniRect.right), 0.5f * (m_MiniRect.top + m_MiniRect.bottom));
    CalculateBigMapVariables();
}

void HUDRadar::Reset() {
    // The base goes first, so that the radar's own settings below have the last word.
    HUDComponent::Reset();
    SetVisibility(true);
    m_bFloorLocked = false;
    m_bPointLocked = false;
    m_b3DOnly = false;
    m_bHidePlayerBlip = false;
    // Takes whatever setting [1] holds now, 80 by default. The settings themselves are not
    // restored here, so a range set through SetMinMaxRadarRange outlasts a reset.
    m_fRadarRange = float(m_aRangeSettings[1]);
    m_nExclusiveFlash = -1;
    m_uExclusiveUntil = 0;
    ResetSleep();
    m_bShowBusStops = true;
}

void HUDRadar::Initialize() {
    MARROWFEN_TRACE("HUDRadar::Initialize");
    HUDRadar& radar = Get();
    radar.Reset();
    InitBlips();
    SetupRadarTxdIds();
    LoadTextures();
    std::vector<char> text;
    // One vector serves all four files. The result decides whether it is parsed, because a file
    // that cannot be opened leaves the previous file's text in it. A table whose file fails keeps
    // its earlier contents; the four loads do not depend on each other.
    if (ReadDiscText(formats::kAreaExitFile, text)) LoadAreaExits(text.data(), text.size(), formats::kAreaExitFile);
    if (ReadDiscText(formats::kBlipExitFile, text)) LoadBlipExits(text.data(), text.size(), formats::kBlipExitFile);
    if (ReadDiscText(formats::kAreaBoxFile, text)) LoadAreaBoxes(text.data(), text.size(), formats::kAreaBoxFile);
    if (ReadDiscText(formats::kMapZoneFile, text)) LoadMapZones(text.data(), text.size(), formats::kMapZoneFile);
}

void HUDRadar::RestoreDefaultRadarRange() {
    HUDRadar& radar = Get();
    // Restores all four settings, the indoor one at [3] included, but leaves the range in use,
    // m_fRadarRange, alone.
    for (int i = 0; i < 4; ++i) radar.m_aRangeSettings[i] = radar.m_aDefaultRanges[i];
}

void HUDRadar::SetMinMaxRadarRange(int minimum, int maximum, int third) {
    HUDRadar& radar = Get();
    // Setting [3] belongs to SetIndoorRange and is left as it is.
    radar.m_aRangeSettings[0] = minimum;
    radar.m_aRangeSettings[1] = maximum;
    radar.m_aRangeSettings[2] = third;
}

void HUDRadar::LockOnFloor(int floor) {
    Get().m_bFloorLocked = true;
    Get().m_nLockedFloor = floor;
}

void HUDRadar::LockOnPoint(const CVector& point, float angle) {
    HUDRadar& radar = Get();
    radar.m_bPointLocked = true;
    radar.m_LockedPoint = point;
    radar.m_fLockedAngle = angle;
}

void HUDRadar::ReleaseLock() {
    // Only the flags are cleared; the floor, point and angle keep their last values.
    Get().m_bFloorLocked = false;
    Get().m_bPointLocked = false;
}

// ---- Areas and map data --------------------------------------------------------

void HUDRadar::LoadAreaBoxes(const char* text, size_t size, const char* file) {
    HUDRadar& radar = Get();
    // An area the file does not list keeps zero bounds, which no position can lie strictly
    // between, and the kind NONE.
    for (RadarArea& area : radar.m_aAreas) area = RadarArea{};
    for (const formats::AreaBoxLine& line : formats::ReadAreaBoxes(text, size, file)) {
        // The area number is used as an index without a test here, so ReadAreaBoxes must hand over
        // only numbers below kAreas. A repeated area takes its last line.
        RadarArea& area = radar.m_aAreas[line.area];
        area.minX = line.minX, area.maxX = line.maxX, area.minY = line.minY, area.maxY = line.maxY;
        area.minZ = line.minZ, area.maxZ = line.maxZ;
        area.mapType = line.mapType;
        // The compass offset comes from the table in this source, not from the disc's text.
        area.compass = CompassOffset(line.area);
    }
}

void HUDRadar::LoadAreaExits(const char* text, size_t size, const char* file) {
    HUDRadar& radar = Get();
    for (auto& exits : radar.m_aExits)
        for (CVector& exit : exits) exit = CVector(0.0f, 0.0f, 0.0f);
    for (const formats::AreaExitLine& line : formats::ReadAreaExits(text, size, file))
        radar.m_aExits[line.area][line.exit] = CVector(line.x, line.y, line.z);
}

void HUDRadar::LoadBlipExits(const char* text, size_t size, const char* file) {
    HUDRadar& radar = Get();
    // Zero is itself a valid choice: areas without a line use exit 0.
    std::memset(radar.m_aBlipExits, 0, sizeof radar.m_aBlipExits);
    for (const formats::BlipExitLine& line : formats::ReadBlipExits(text, size, file))
        for (int k = 0; k < kAreas; ++k) radar.m_aBlipExits[line.area][k] = line.exits[size_t(k)];
}

void HUDRadar::LoadMapZones(const char* text, size_t size, const char* file) {
    Get().m_Zones = formats::ReadMapZones(text, size, file);
}

const RadarArea& HUDRadar::Area(int area) {
    // An area number out of range gets an empty record of kind NONE, so callers need no test of
    // their own. Otherwise the reference points into the live table, and a later load changes what
    // it shows.
    static const RadarArea kNone;
    return area >= 0 && area < kAreas ? Get().m_aAreas[area] : kNone;
}

const CVector& HUDRadar::AreaExit(int area, int exit) {
    static const CVector kNone(0.0f, 0.0f, 0.0f);
    return area >= 0 && area < kAreas && exit >= 0 && exit < kExits ? Get().m_aExits[area][exit] : kNone;
}

int HUDRadar::BlipExit(int viewerArea, int blipArea) {
    if (viewerArea < 0 || viewerArea >= kAreas || blipArea < 0 || blipArea >= kAreas) return 0;
    return Get().m_aBlipExits[viewerArea][blipArea];
}

bool HUDRadar::InArea(const CVector& p, int area) {
    const RadarArea& a = Area(area);
    // Height is not tested. With x bounds 10 and 20, a position at exactly 10 is outside.
    return a.minX < p.x && p.x < a.maxX && a.minY < p.y && p.y < a.maxY;
}

int HUDRadar::GetBlipZone(const CVector& position) {
    // Areas 0 and 1 are not searched, and where boxes overlap the lowest number wins. A hit on 31
    // ends the search with 0, even if a higher area also holds the position.
    for (int area = 2; area < kAreas; ++area)
        if (InArea(position, area)) return area == 31 ? 0 : area;
    return 0;
}

int HUDRadar::GetRadarLevel(const CVector& position) {
    const RadarArea& area = Area(GetBlipZone(position));
    if (area.mapType != RadarMapEnum::MULTI_FLOOR) return area.mapType;
    // The height is split into three equal floors. With minZ 0 and maxZ 9, h is 3: z of 2 gives
    // floor 1, 3 gives 2 and 6 gives 3. Positions below the box count as floor 1 and above it as
    // floor 3.
    const float h = (area.maxZ - area.minZ) / 3.0f, d = position.z - area.minZ;
    return d < h ? 1 : d < 2.0f * h ? 2 : 3;
}

bool HUDRadar::IsInSchool(const CVector& position) {
    const int type = Area(GetBlipZone(position)).mapType;
    // True for any other kind, RING_ONLY included, so the test is wider than the name.
    return type != RadarMapEnum::OUTDOOR && type != RadarMapEnum::NONE;
}

CVector HUDRadar::GetBlipCoordBasedOnZone(const CVector& position) {
    HUDRadar& radar = Get();
    const int zone = GetBlipZone(position);
    // The thumbnail and big map show the outdoors whatever area the viewer is in, so the viewer's
    // area is taken as 0 and interior positions move to one of its exits.
    if (radar.m_eMapState != MINIMAP) {
        if (IsInSchool(position)) return AreaExit(0, BlipExit(0, zone));
        return position;
    }
    const int viewer = GetBlipZone(radar.m_RadarCentre);
    // With the viewer in area 0 and the blip in area 5, a choice of 2 at [0][5] shows the blip at
    // exit 2 of area 0. The exit's height replaces the blip's as well.
    if (viewer != zone) return AreaExit(viewer, BlipExit(viewer, zone));
    return position;
}

bool HUDRadar::TestPoint(const CVector& p, const CVector& a, const CVector& b, const CVector& c) {
    // The sign tells on which side of an edge the point lies. For corners (0,0), (4,0), (0,4) and
    // point (1,1) the three values are 4, 8 and 4.
    auto cross = [](float ux, float uy, float vx, float vy) { return uy * vx - ux * vy; };
    const float c1 = cross(p.x - a.x, p.y - a.y, b.x - a.x, b.y - a.y);
    const float c2 = cross(p.x - b.x, p.y - b.y, c.x - b.x, c.y - b.y);
    const float c3 = cross(p.x - c.x, p.y - c.y, a.x - c.x, a.y - c.y);
    // All three must share a sign, so either winding of the corners works. A point on an edge
    // gives a zero and counts as outside.
    return c1 * c2 > 0.0f && c2 * c3 > 0.0f;
}

// Vertices are flat x, y pairs and triangles are flat triples of vertex indexes; the point is
// inside when any one triangle holds it.
bool HUDRadar::PointInZone(int vertexCount, const float* vertices, int triangleCount, const int* triangles,
                           const CVector& point) {
    const CVector p(point.x, point.y, 0.0f);
    for (int t = 0; t < triangleCount; ++t) {
        CVector corner[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const int v = triangles[3 * t + k];
            // The index is tested before the vertex is read. One bad index rules out its triangle
            // only, and the search goes on.
            if (v < 0 || v >= vertexCount) inside = false;
            if (inside) corner[k] = CVector(vertices[2 * v], vertices[2 * v + 1], 0.0f);
        }
        if (inside && TestPoint(p, corner[0], corner[1], corner[2])) return true;
    }
    return false;
}

bool HUDRadar::PointUnlocked(const CVector2D& point) {
    const HUDRadar& radar = Get();
    const int chapter = GameTime().CurrentChapter();
    // The zones locked in each chapter, by their place in the table: Rich 2,
    // Business 3, Observatory 4, Industrial 5.
    const int firstLocked = chapter <= 0 ? 2 : chapter == 1 ? 3 : chapter == 2 ? 4 : chapter == 3 ? 5 : 6;
    // Zones before firstLocked are open and skipped. In chapter 1 the loop starts at 3, so zone 2
    // no longer locks anything.
    for (int z = firstLocked; z < formats::kMapZones; ++z) {
        const formats::MapZone& zone = radar.m_Zones[size_t(z)];
        // The vectors hold single numbers, so their sizes are divided into vertex and triangle
        // counts. A zone without triangles locks nothing.
        if (PointInZone(int(zone.vertices.size() / 2), zone.vertices.data(), int(zone.triangles.size() / 3),
                        zone.triangles.data(), CVector(point.x, point.y, 0.0f)))
            return false;
    }
    // A point that lies in no zone at all is unlocked too.
    return true;
}
