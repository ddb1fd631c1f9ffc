/*
 * Draws the controls help pictures, one for each of three kinds, five languages and two widths,
 * and writes each as a dictionary holding a single texture. The generator finds the font through
 * the font list and rasterises it at three sizes before drawing starts; a failure there ends the
 * run with no picture written. Each size becomes an Ink, which measures and draws text, and Draw
 * lays out two panels from the word table, falling back to the smallest size where a word is too
 * wide. A failed write is remembered while the rest go on.
 */
#include "writers/formats/SampleControlsPictures.h"

#include <algorithm>
#include <filesystem>

#include "formats/ByteWriter.h"
#include "formats/TexDictionary.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleFont.h"

namespace tools {

// Named apart from the other pictures' helpers, which share a unity batch.
namespace controls_pictures {
namespace {

using formats::TplPicture;

constexpr int kWidth = 512, kHeight = 224;
// The panels end above the picture's foot, where the screen lists the
// three pictures' names.
constexpr int kPanelBottom = 196;
// The language number indexes both this and kWords, so the two must keep the same order.
constexpr const char* kCodes[5] = {"en", "fr", "de", "it", "es"};

// The words of one language: the kinds, the two panels, the keys that
// have names, and the actions.
struct Words {
    // Arrays of three are indexed by the kind: 0 on foot, 1 bike, 2 vehicle.
    const char* kinds[3];
    const char* keyboard;
    const char* controller;
    const char* space;
    const char* backspace;
    const char* leftStick;
    const char* dpad;
    // By row: the stick and A for each kind, then B and Z for each kind,
    // then C, 1, the menu key and the cross, the same for every kind.
    const char* move[3];
    const char* a[3];
    const char* b[3];
    const char* z[3];
    const char* camera;
    const char* pause;
    const char* map;
    const char* turn;
};

// The entries are filled by position, so a field added to Words must be added at the same place in
// all five languages.
const Words kWords[5] = {
    {{"On Foot", "Bike", "Vehicle"}, "Keyboard", "Controller", "Space", "Backspace", "Left stick", "D-pad",
     {"Walk and run", "Steer", "Steer"}, {"Sprint", "Pedal", "Accelerate"}, {"Cancel", "Brake", "Brake"},
     {"Lock on", "Look back", "Look back"}, "Centre camera", "Pause", "Map", "Turn camera"},
    {{"À pied", "Vélo", "Véhicule"}, "Clavier", "Manette", "Espace", "Retour arrière", "Stick gauche", "Croix",
     {"Marcher, courir", "Diriger", "Diriger"}, {"Sprinter", "Pédaler", "Accélérer"},
     {"Annuler", "Freiner", "Freiner"},
     {"Viser", "Regarder derrière", "Regarder derrière"}, "Recentrer la caméra", "Pause", "Carte",
     "Tourner la caméra"},
    {{"Zu Fuß", "Fahrrad", "Fahrzeug"}, "Tastatur", "Controller", "Leertaste", "Rücktaste", "Linker Stick",
     "Steuerkreuz", {"Gehen und laufen", "Lenken", "Lenken"}, {"Sprinten", "Treten", "Gas geben"},
     {"Abbrechen", "Bremsen", "Bremsen"}, {"Anvisieren", "Zurückschauen", "Zurückschauen"}, "Kamera zentrieren",
     "Pause", "Karte", "Kamera drehen"},
    {{"A piedi", "Bici", "Veicolo"}, "Tastiera", "Controller", "Spazio", "Backspace", "Levetta sinistra", "Croce",
     {"Camminare, correre", "Sterzare", "Sterzare"}, {"Scattare", "Pedalare", "Accelerare"},
     {"Annulla", "Frenare", "Frenare"}, {"Mirare", "Guardare dietro", "Guardare dietro"}, "Centrare la visuale",
     "Pausa", "Mappa", "Ruotare la visuale"},
    {{"A pie", "Bici", "Vehículo"}, "Teclado", "Mando", "Espacio", "Retroceso", "Stick izquierdo", "Cruceta",
     {"Andar y correr", "Girar", "Girar"}, {"Esprintar", "Pedalear", "Acelerar"}, {"Cancelar", "Frenar", "Frenar"},
     {"Fijar", "Mirar atrás", "Mirar atrás"}, "Centrar cámara", "Pausa", "Mapa", "Girar cámara"},
};

// The parts are not clamped: a value outside 0 to 255 would spill into its neighbours. Each is
// widened before the shift so that red can reach the top bit.
uint32_t Rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// The right and bottom edges are left out, so a box from 0 to 30 covers 30 rows. It is clipped to
// the picture, and one with no extent draws nothing.
void Box(TplPicture& pic, int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = std::max(y0, 0); y < std::min(y1, int(pic.height)); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, int(pic.width)); ++x)
            pic.rgba[size_t(y) * pic.width + size_t(x)] = colour;
}

// UTF-8 to the codes the glyphs cover; others become '?'.
std::vector<int> Codes(const char* text) {
    std::vector<int> out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
        int code = *p++;
        // Joins a two-byte sequence: 0xC3 0xA9 gives 3 << 6 | 0x29 = 233, an e with an acute
        // accent. A lead byte at the end of the text meets the closing zero, fails the test and is
        // taken alone, so reading stops there. Longer sequences are taken byte by byte.
        if (code >= 0xC0 && code < 0xE0 && (*p & 0xC0) == 0x80) code = ((code & 0x1F) << 6) | (*p++ & 0x3F);
        out.push_back(code >= formats::kSampleFontFirstCode && code <= formats::kSampleFontLastCode ? code : '?');
    }
    return out;
}

// The glyphs of one face at one size, the first standing for kSampleFontFirstCode. Glyphs are
// indexed without a check, which holds because Codes replaces what is out of range and Rasterise
// refuses a set that is too short.
class Ink {
public:
    Ink(std::vector<formats::GlyphInk> glyphs, int cell) : m_glyphs(std::move(glyphs)), m_cell(cell) {}
    // Uses the same advance as Draw, so the measured width is the drawn one, with the gap after
    // the last glyph counted in.
    int Width(const char* text) const {
        int w = 0;
        for (int code : Codes(text)) w += Advance(code);
        return w;
    }
    // Draws the text with its top at y, blending the colour by coverage.
    void Draw(TplPicture& pic, int x, int y, const char* text, uint32_t colour) const {
        for (int code : Codes(text)) {
            const formats::GlyphInk& g = m_glyphs[size_t(code - formats::kSampleFontFirstCode)];
            for (int gy = 0; gy < m_cell; ++gy)
                for (int gx = 0; gx < g.width; ++gx) {
                    const int px = x + gx, py = y + gy;
                    const size_t at = size_t(gy) * size_t(g.width) + size_t(gx);
                    // Clips texel by texel, so text may start or run outside the picture. The last
                    // test covers a glyph with fewer coverage rows than the cell.
                    if (px < 0 || py < 0 || px >= pic.width || py >= pic.height || at >= g.coverage.size()) continue;
                    Blend(pic.rgba[size_t(py) * pic.width + size_t(px)], colour, g.coverage[at]);
                }
            x += Advance(code);
        }
    }

private:
    int Advance(int code) const {
        const formats::GlyphInk& g = m_glyphs[size_t(code - formats::kSampleFontFirstCode)];
        // A glyph with no ink, such as a space, has no width of its own and moves on by its blank
        // width; one more texel parts the letters.
        return (g.width > 0 ? g.width : g.blankWidth) + 1;
    }
    // Moves each colour channel towards the new colour by coverage out of 255: from 40 to 250 at
    // 128 gives 40 + 210 * 128 / 255 = 145. The differences are signed so that darker text over a
    // lighter ground works too. The texel always ends opaque.
    static void Blend(uint32_t& texel, uint32_t colour, int coverage) {
        uint32_t out = 0xFF;
        for (int shift : {24, 16, 8}) {
            const int under = int(texel >> shift & 0xFF), over = int(colour >> shift & 0xFF);
            out |= uint32_t(under + (over - under) * coverage / 255) << shift;
        }
        texel = out;
    }
    std::vector<formats::GlyphInk> m_glyphs;
    int m_cell;
};

// A key cap: a light rounded box round its name.
void KeyCap(TplPicture& pic, const Ink& ink, int x, int y, const char* name, uint32_t cap) {
    // Five texels of cap on each side of the name. The two boxes overlap, one a texel narrower at
    // each side and the other a texel shorter at top and bottom, which leaves out the four corner
    // texels.
    const int w = ink.Width(name) + 10;
    Box(pic, x + 1, y, x + w - 1, y + 16, cap);
    Box(pic, x, y + 1, x + w, y + 15, cap);
    ink.Draw(pic, x + 5, y, name, Rgba(30, 34, 40));
}

TplPicture Draw(int kind, int language, bool wide, const Ink& title, const Ink& text, const Ink& narrow) {
    const Words& w = kWords[language];
    TplPicture pic;
    pic.width = kWidth;
    pic.height = kHeight;
    // The kinds each have a colour of their own; the wide picture keeps its
    // panels nearer the middle, so that stretched wider they stand apart less.
    // Words too long for their column are drawn in the narrower face.
    const uint32_t tints[3] = {Rgba(46, 92, 64), Rgba(52, 70, 118), Rgba(118, 64, 46)};
    pic.rgba.assign(size_t(kWidth) * kHeight, Rgba(24, 28, 34));
    Box(pic, 0, 0, kWidth, 30, tints[kind]);
    title.Draw(pic, 12, 3, w.kinds[kind], Rgba(250, 250, 246));
    const int margin = wide ? 24 : 12, gap = 16;
    // The panels come out 236 wide, or 224 in the wide picture. The right one starts at 264 in
    // both, so only its outer edge moves in.
    const int panelW = (kWidth - 2 * margin - gap) / 2;
    // These three lists run in step: entry n of the keys, of the pad's buttons and of the actions
    // makes up row n.
    const char* keyboard[8] = {"W A S D", w.space, w.backspace, "Shift", "C", "Esc", "Tab", "J  L"};
    const char* pad[8] = {w.leftStick, "A", "B", "LT", "LB", "X", "L3", w.dpad};
    const char* actions[8] = {w.move[kind], w.a[kind], w.b[kind], w.z[kind], w.camera, w.pause, w.map, w.turn};
    for (int panel = 0; panel < 2; ++panel) {
        const int x0 = margin + panel * (panelW + gap);
        Box(pic, x0, 38, x0 + panelW, kPanelBottom, Rgba(40, 46, 56));
        Box(pic, x0, 38, x0 + panelW, 40, tints[kind]);
        text.Draw(pic, x0 + 8, 42, panel == 0 ? w.keyboard : w.controller, Rgba(255, 196, 64));
        const char* const* keys = panel == 0 ? keyboard : pad;
        // The actions start 9/20 across the panel, 106 of 236. The 22 taken from the key's room is
        // 8 before the cap, 10 of cap round the name and 4 before the action, which leaves 84 for
        // the name; the action has 126, ending 4 short of the panel's edge.
        const int actionX = x0 + panelW * 9 / 20, keyRoom = actionX - x0 - 22, actionRoom = x0 + panelW - 4 - actionX;
        for (int row = 0; row < 8; ++row) {
            // The last row starts at 60 + 7 * 17 = 179 and its cap ends at 195, just inside
            // kPanelBottom. A ninth row or a wider step needs the panel moved too.
            const int y = 60 + row * 17;
            KeyCap(pic, text.Width(keys[row]) <= keyRoom ? text : narrow, x0 + 8, y, keys[row], Rgba(214, 218, 224));
            // Key and action choose their face separately. The narrow face is not measured again,
            // so a new translation has to fit its column in that size.
            const Ink& ink = text.Width(actions[row]) <= actionRoom ? text : narrow;
            ink.Draw(pic, actionX, y, actions[row], Rgba(236, 236, 230));
        }
    }
    return pic;
}

bool Rasterise(const std::string& face, int cell, std::vector<formats::GlyphInk>& glyphs, std::string& error) {
    if (!formats::RasteriseFace(face, cell, glyphs, error)) return false;
    // Ink indexes by code without a bounds check, so a face that yields fewer glyphs than there
    // are codes is turned down here.
    if (glyphs.size() >= size_t(formats::kSampleFontCodes)) return true;
    error = "too few glyphs";
    return false;
}

}  // namespace
}  // namespace controls_pictures

// The texture's name says "cntr" where the file's says "ctr": the wide German vehicle picture is
// "wvcntr_de" in "TXD/Singles/wvctr_de.TXD". On foot has no letter of its own.
std::string SampleControlsTexture(int kind, int language, bool wide) {
    const std::string vehicle = kind == 1 ? "b" : kind == 2 ? "v" : "";
    return std::string(wide ? "w" : "") + vehicle + "cntr_" + controls_pictures::kCodes[language];
}

std::string SampleControlsFile(int kind, int language, bool wide) {
    const std::string vehicle = kind == 1 ? "b" : kind == 2 ? "v" : "";
    return std::string("TXD/Singles/") + (wide ? "w" : "") + vehicle + "ctr_" + controls_pictures::kCodes[language] +
           ".TXD";
}

bool GenerateSampleControlsPictures(DiscBuild& build) {
    // The fonts folder lies beside the disc sources, not within them.
    const std::filesystem::path folder = build.Src().parent_path() / "fonts";
    const std::filesystem::path listPath = folder / formats::kSampleFontList;
    std::vector<uint8_t> bytes;
    formats::FontList list;
    std::string error;
    // The list is parsed only once it has been read, and a filled error text is what marks either
    // step as failed.
    if (!formats::ReadHostFile(listPath.string(), bytes)) error = "cannot be read";
    else formats::ParseFontList(std::string(bytes.begin(), bytes.end()), list, error);
    if (!error.empty()) {
        build.Error(listPath.string() + ": " + error);
        return false;
    }
    // The first font listed is used. A bare file name is looked for beside the list and then in
    // the list's own face folder; a path with a folder in it is taken as it stands.
    std::filesystem::path face = list.fonts[0].face;
    if (!face.has_parent_path())
        face = std::filesystem::exists(folder / face) ? folder / face : std::filesystem::path(list.faceFolder) / face;
    // Rasterised once per size, then drawn into all thirty.
    std::vector<formats::GlyphInk> big, small, smaller;
    // The first size to fail stops the others, so the error reported is its own.
    if (!controls_pictures::Rasterise(face.string(), 24, big, error) ||
        !controls_pictures::Rasterise(face.string(), 16, small, error) ||
        !controls_pictures::Rasterise(face.string(), 13, smaller, error)) {
        build.Error(listPath.string() + ": the controls pictures' face: " + error);
        return false;
    }
    // Each cell must be the size its glyphs were rasterised at, since Ink draws that many rows of
    // a glyph.
    const controls_pictures::Ink title(std::move(big), 24), text(std::move(small), 16), narrow(std::move(smaller), 13);
    bool ok = build.MakeDir("TXD/Singles");
    for (int kind = 0; kind < 3; ++kind)
        for (int language = 0; language < 5; ++language)
            for (bool wide : {false, true}) {
                const formats::TplPicture pic = controls_pictures::Draw(kind, language, wide, title, text, narrow);
                const std::string texture = SampleControlsTexture(kind, language, wide);
                // The write comes before "&& ok", so the remaining pictures are still attempted
                // after a failure and the result reports it.
                ok = build.WriteFile(SampleControlsFile(kind, language, wide),
                                     formats::WriteTexDictionary({{texture, formats::WriteTplImage(pic)}})) &&
                     ok;
            }
    return ok;
}

}  // namespace tools
