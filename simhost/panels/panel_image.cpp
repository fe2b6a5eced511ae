/*
 * Paints one panel onto an in-memory cairo surface and hands the result to the PNG writer.
 * writePanelPng sizes the image, paints the title bar and ground, then moves the origin below the
 * bar so that controls can be drawn in panel coordinates. drawControl chooses the shapes by kind
 * name and takes contents from the readers the dump uses, which may call the plug-in while the
 * panel is open. Controls share one Painter, whose opacity must be set before each control and
 * reset before the plug-in's pixels go on top.
 */
#include "panels/panel_image.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <stdexcept>

#include "host.h"
#include "io/png_file.h"
#include "panels/panel_dump.h"
#include "panels/slider_position.h"
#include "panels/valid_utf8.h"

namespace simhost {

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t *context) const { cairo_destroy(context); }
};

constexpr int titleBar = 20;
constexpr double fontSize = 9.0;
// Bounds each side of the panel area; the title bar comes on top of it, so an image is at most
// 4116 high.
constexpr int maxSide = 4096;

struct Rgb {
  double r, g, b;
};
constexpr Rgb background{0.80, 0.80, 0.80};
constexpr Rgb face{0.90, 0.90, 0.90};
constexpr Rgb field{1.0, 1.0, 1.0};
constexpr Rgb ink{0.05, 0.05, 0.05};
constexpr Rgb shade{0.45, 0.45, 0.45};
constexpr Rgb selected{0.55, 0.70, 0.90};
constexpr Rgb canvasGround{0.25, 0.25, 0.25};

// Borrows the cairo context, which must outlive it. Each drawing method sets its colour with
// alpha_, so ghosting needs no care from the callers.
class Painter {
public:
  explicit Painter(cairo_t *cr) : cr_(cr) {}

  void fill(double x, double y, double w, double h, Rgb c) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
  }
  // Cairo centres a stroke on its path, so the half-pixel inset makes a 1-wide line fill whole
  // pixels. A frame 10 wide at x = 0 runs from 0.5 to 9.5 and stays inside the box.
  void frame(double x, double y, double w, double h, Rgb c) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha_);
    cairo_set_line_width(cr_, 1.0);
    cairo_rectangle(cr_, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr_);
  }
  void box(double x, double y, double w, double h, Rgb inside) {
    fill(x, y, w, h, inside);
    frame(x, y, w, h, shade);
  }
  // Text with its left end at x, centred on the row y .. y + h, cut at maxWidth.
  void text(const std::string &s, double x, double y, double h, double maxWidth = maxSide) {
    // The clip can only shrink until it is restored, so without this save and restore each text
    // would cut off all later drawing. A negative width becomes an empty clip.
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, std::max(0.0, maxWidth), h);
    cairo_clip(cr_);
    cairo_set_source_rgba(cr_, ink.r, ink.g, ink.b, alpha_);
    // Cairo places text by its baseline: a row 20 high puts it at y + 13.5.
    cairo_move_to(cr_, x, y + h / 2 + fontSize / 2 - 1);
    cairo_show_text(cr_, validUtf8(s).c_str());
    cairo_restore(cr_);
  }
  // Text too wide for the box starts 2 pixels in and loses its end, not both ends.
  void centred(const std::string &s, double x, double y, double w, double h) {
    text(s, x + std::max(2.0, (w - advance(s)) / 2), y, h, w - 2);
  }
  // Measures the repaired text, the same bytes that text() draws.
  double advance(const std::string &s) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, validUtf8(s).c_str(), &extents);
    return extents.x_advance;
  }
  // Text ending just before x, as labels stand in front of their fields.
  void rightAligned(const std::string &s, double x, double y, double h) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, validUtf8(s).c_str(), &extents);
    double width = extents.x_advance + 1;
    text(s, x - 3 - width, y, h, width);
  }
  void line(double x1, double y1, double x2, double y2) {
    cairo_set_source_rgba(cr_, shade.r, shade.g, shade.b, alpha_);
    cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr_);
  }
  void setGhosted(bool ghosted) { alpha_ = ghosted ? 0.35 : 1.0; }

private:
  cairo_t *cr_;
  double alpha_ = 1.0;
};

// An index outside the list, such as -1 for no choice, shows as empty text.
std::string itemText(const ControlRecord &c) {
  auto items = choiceItems(c);
  return c.intValue >= 0 && c.intValue < int(items.size()) ? items[std::size_t(c.intValue)] : "";
}

void drawChoiceRow(Painter &p, const ControlRecord &c, int x, int y) {
  auto items = choiceItems(c);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The model's text widths are estimates; a wide word ("common") gets
    // the room the font needs so it never touches its box.
    int w = std::max(panelTextWidth(items[i]) + 12, int(std::ceil(p.advance(items[i]))) + 8);
    // An index that matches no item leaves every box unmarked.
    p.box(x, y, w, c.h, int(i) == c.intValue ? selected : face);
    p.centred(items[i], x, y, w, c.h);
    x += w;
  }
}

// intValue decides just while no rows are recorded as selected; after that it is ignored.
bool rowMarked(const ControlRecord &c, int row) {
  if (c.selectedRows.empty())
    return row == c.intValue;
  return std::find(c.selectedRows.begin(), c.selectedRows.end(), row) != c.selectedRows.end();
}

void drawList(Painter &p, const ControlRecord &c) {
  ListTable table = readListTable(c);
  p.box(c.x, c.y, c.w, c.h, field);
  int rowH = 15;
  p.fill(c.x + 1, c.y + 1, c.w - 2, rowH, face);
  // The inverse of the height in controlSize: 139 gives (139 - 4) / 15 - 1 = 8 rows below the
  // headings. A very low control gives 0 and shows the headings alone.
  int visible = std::max(0, (c.h - 4) / rowH - 1);
  // Row -1 is the heading line. The cast matters: compared with an unsigned size, -1 would become
  // huge and the loop would end at once.
  for (int r = -1; r < visible && r < int(table.rows.size()); ++r) {
    int y = c.y + 2 + (r + 1) * rowH;
    if (r >= 0 && rowMarked(c, r))
      p.fill(c.x + 1, y, c.w - 2, rowH, selected);
    int x = c.x + 3;
    for (std::size_t col = 0; col < table.columns.size(); ++col) {
      // readListTable gives each row one cell per column and each column a width, so `col` is in
      // range for all three.
      const std::string &cell = r < 0 ? table.columns[col] : table.rows[std::size_t(r)][col];
      p.text(cell, x, y, rowH, table.widths[col] - 2);
      x += table.widths[col];
    }
  }
}

// Draws a number box, then a track with a knob on it. With fw = 140 the track is 94 wide; the knob
// is 8 wide, so its left edge travels 86 and a fraction of 0.5 puts it 43 along.
void drawSlider(Painter &p, const ControlRecord &c, int fx, int fw) {
  int numberW = 40;
  p.box(fx, c.y + 2, numberW, c.h - 4, field);
  p.text(std::to_string(c.intValue), fx + 3, c.y + 2, c.h - 4, numberW - 4);
  int tx = fx + numberW + 4;
  int tw = fw - numberW - 6;
  // A track narrower than the knob is left out; the number still shows.
  if (tw < 8)
    return;
  p.box(tx, c.y + c.h / 2 - 2, tw, 4, face);
  // Without a range descriptor the knob is placed as if the range were 0 to 100.
  int min = c.desc.type == LWT_RANGE ? c.desc.range.min : 0;
  int max = c.desc.type == LWT_RANGE ? c.desc.range.max : 100;
  double at = sliderFraction(c.intValue, min, max);
  p.box(tx + at * (tw - 8), c.y + 3, 8, c.h - 6, face);
}

// The branches go by kind name, not by Look, so a new kind is drawn as a plain field until it gets
// a branch here, whatever size controlSize gave it.
void drawControl(Painter &p, Host &host, const ControlRecord &c) {
  const std::string &k = c.kind;
  int lw = c.labelWidth();
  // labelWidth is 0 for kinds that carry their label inside; they draw it in their own branch, and
  // fx is then the control's left edge.
  if (lw > 0)
    p.rightAligned(c.label, c.x + lw, c.y, c.h);
  int fx = c.x + lw;
  int fw = std::max(0, c.w - lw);
  if (k == "ButtonControl" || k == "DragButtonControl" || k == "BoolButtonControl") {
    p.box(c.x, c.y, c.w, c.h, k == "BoolButtonControl" && c.intValue ? selected : face);
    p.centred(c.label, c.x, c.y, c.w, c.h);
  } else if (k == "BoolControl") {
    p.box(c.x, c.y + 3, 12, 12, field);
    if (c.intValue)
      p.fill(c.x + 3, c.y + 6, 6, 6, ink);
    p.text(c.label, c.x + 16, c.y, c.h, c.w - 16);
  } else if (k == "TabChoiceControl" || k == "ChoiceControl") {
    drawChoiceRow(p, c, fx, c.y);
  } else if (isMenuButton(k)) {
    p.box(c.x, c.y, c.w, c.h, face);
    p.text(c.label + " \u25be", c.x + 4, c.y, c.h, c.w - 6);
  } else if (k == "PopupControl") {
    p.box(fx, c.y, fw, c.h, face);
    p.text(itemText(c) + " \u25be", fx + 4, c.y, c.h, fw - 6);
  } else if (isListKind(k)) {
    drawList(p, c);
  } else if (k == "MiniSliderControl" || k == "SliderControl" || k == "UnboundSlideControl") {
    drawSlider(p, c, fx, fw);
  } else if (k == "BorderControl") {
    p.line(c.x, c.y + c.h / 2, c.x + c.w, c.y + c.h / 2);
  } else if (k == "CanvasControl") {
    // The host clears a canvas to a dark ground on which a plug-in draws.
    p.box(c.x, c.y, c.w, c.h, canvasGround);
  } else if (k == "TextControl") {
    // The lines come from the stored items, without asking the plug-in.
    for (std::size_t i = 0; i < c.items.size(); ++i)
      p.text(c.items[i], c.x, c.y + int(i) * panelLineHeight, panelLineHeight);
  } else if (k == "FVecControl" || k == "IVecControl") {
    int w = fw / 3;
    // Relies on controlValue answering an array of three for both vector kinds.
    auto value = controlValue(host, c);
    for (int i = 0; i < 3; ++i) {
      p.box(fx + i * w, c.y + 2, w - 2, c.h - 4, field);
      p.text(value[std::size_t(i)].dump(), fx + i * w + 3, c.y + 2, c.h - 4, w - 6);
    }
  } else {
    auto value = controlValue(host, c);
    // Strings are shown without JSON quotes. Other values are serialised with bad bytes replaced,
    // so that odd text cannot throw in the middle of a drawing.
    std::string shown = value.is_string() ? value.get<std::string>()
                        : value.is_null()
                            ? std::string("(none)")
                            : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    p.box(fx, c.y + 1, fw, c.h - 2, field);
    p.text(shown, fx + 3, c.y + 1, c.h - 2, fw - 6);
  }
}

// Even an empty panel gives an image of at least 1 by 1.
std::pair<int, int> imageSize(const PanelRecord &panel) {
  PanelSize size = shownPanelSize(panel);
  return {std::clamp(size.width, 1, maxSide), std::clamp(size.height, 1, maxSide)};
}

} // namespace

void writePanelPng(const std::string &path, Host &host, const PanelRecord &panel) {
  auto [width, height] = imageSize(panel);
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height + titleBar));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr.get(), fontSize);
  Painter p(cr.get());
  p.fill(0, 0, width, titleBar, {0.35, 0.42, 0.55});
  p.fill(0, titleBar, width, height, background);
  // The title is drawn directly because Painter's text is always in dark ink.
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_move_to(cr.get(), 6, 14);
  cairo_show_text(cr.get(), validUtf8(panel.title).c_str());
  // From here on y = 0 is the top of the panel, just below the title bar.
  cairo_translate(cr.get(), 0, titleBar);
  for (const auto &control : panel.controls) {
    if (control->hidden)
      continue;
    p.setGhosted(control->ghosted);
    drawControl(p, host, *control);
  }
  // Otherwise a ghosted last control would leave the plug-in's pixels faint.
  p.setGhosted(false);
  for (const PanelPixel &px : panel.pixels)
    p.fill(px.x, px.y, 1, 1, {px.r / 255.0, px.g / 255.0, px.b / 255.0});
  // Completes pending drawing before the surface's pixels are read.
  cairo_surface_flush(surface.get());
  // A cairo context keeps its first error and ignores later calls, and failed creation yields an
  // object in error, not null. One check here therefore covers everything above, before any file
  // is written.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(
        path + ": cannot draw the panel: " + cairo_status_to_string(cairo_status(cr.get())));
  writeSurfacePng(path, surface.get());
}

// The order matters: cairo's cached fonts hold fontconfig objects, so they must go before
// fontconfig shuts down. No cairo object may still be alive at this call.
void releasePanelFonts() {
  cairo_debug_reset_static_data();
  FcFini();
}

} // namespace simhost
