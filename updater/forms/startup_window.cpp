// The start-up window: the status text, the download hint and the link to the maker's site.
#include "core/form.h"
#include "updater/forms/forms.h"
#include "updater/forms/joined_text.h"
#include "updater/handlers.h"
#include "updater/ids.h"
#include "vantrel_settings.h"

namespace updater::forms {

namespace {

using core::EventBinding;
using core::FontRecord;
using core::UnitDefinition;

// JoinedText drops the terminator of each part and leaves one at the end, so data() serves as a C
// string. The array has static storage, which lets the constant unit table below point into it.
constexpr auto kLinkText = JoinedText(vantrel::settings::kMakerName, vantrel::settings::kWebHost, "下载");
constexpr auto kWebAddress = JoinedText("http://", vantrel::settings::kWebHost);

// LOGFONTA records: normal weight, no italic, underline or strike-out, empty face name.
constexpr FontRecord kHintFont{.height = -14, .width = 0, .escapement = 0, .orientation = 0, .weight = 400,
                               .italic = 0, .underline = 0, .strikeOut = 0, .charSet = 0, .outPrecision = 0,
                               .clipPrecision = 0, .quality = 0, .pitchAndFamily = 0, .faceName = ""};
// A negative height asks for a character height in pixels rather than a cell height: 19 pixels are
// about 14 points at 96 dpi, and the hint's 14 pixels 10.5 points.
constexpr FontRecord kStatusFont{.height = -19, .width = 0, .escapement = 0, .orientation = 0, .weight = 400,
                                 .italic = 0, .underline = 0, .strikeOut = 0, .charSet = 0, .outPrecision = 0,
                                 .clipPrecision = 0, .quality = 0, .pitchAndFamily = 0, .faceName = ""};

constexpr EventBinding kWindowEvents[] = {{core::kEventCreated, &StartupWindowCreated}};
constexpr EventBinding kTimerEvents[] = {{core::kEventTick, &StartupTimerTick}};

// The labels and the link have literal ids, while the timer uses a constant from ids.h because
// code addresses it. No interval is given for it here, so it starts with the default of
// TimerProperties.
constexpr UnitDefinition kUnits[] = {
    {.name = "标签2", .unitId = 0x16010044, .left = 8, .top = 104, .width = 416, .height = 32,
     .properties = core::LabelProperties{.text = "如果连接服务器失败或自动更新失败，请点击以下的方式下载：",
                                         .font = kHintFont}},
    {.name = "超级链接框1", .unitId = 0x16010043, .left = 8, .top = 152, .width = 400, .height = 32,
     .properties = core::HyperLinkerProperties{.text = kLinkText.data(),
                                               .hoverColour = core::Rgb(51, 153, 255),
                                               .linkKind = core::LinkKind::kWebAddress,
                                               .webAddress = kWebAddress.data()}},
    {.name = "标签1", .unitId = 0x16010042, .left = 8, .top = 16, .width = 416, .height = 56,
     .properties = core::LabelProperties{.text = "正在连接服务器中，请稍等……", .font = kStatusFont}},
    {.name = "时钟1", .unitId = ids::kStartupTimer, .left = 360, .top = 24, .width = 64, .height = 40,
     .visible = false, .properties = core::TimerProperties{}, .events = kTimerEvents},
};

}  // namespace

// constinit makes the compiler reject an initialiser that would need to run at start-up, so the
// definition is complete before any dynamic initialisation. It refers to the event and unit tables
// above, which therefore need static storage.
constinit const core::FormDefinition kStartupWindow{
    .formId = ids::kStartupForm,
    .windowItemId = ids::kStartupWindowItem,
    .title = "《Vantrel》升级程序",
    .storedLeft = 50,
    .storedTop = 50,
    .outerWidth = 447,
    .outerHeight = 222,
    .events = kWindowEvents,
    .units = kUnits,
};

}  // namespace updater::forms
