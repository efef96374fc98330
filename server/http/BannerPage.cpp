/*
 * Returns a complete HTML page as one constant string, with its style and its drawing inline, so
 * the markup refers to no style sheet, script or image elsewhere.
 */
#include "http/BannerPage.h"

namespace marlune::tide {

// The height of 60 stands on both html,body and .strip and must change in both: overflow is
// hidden, so a taller strip would be cut off. The raw literal ends at the first closing
// parenthesis followed by a double quote, so the page must not contain that pair. In a narrow
// window min-width:0 lets the middle text shrink to an ellipsis.
std::string bannerPage()
{
    // Deep sea blue with sand accents: it reads as part of the app's brown-gold and sand.
    return R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Marlune</title>
<style>
html,body{margin:0;height:60px;overflow:hidden}
body{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif;color:#f4ecd8;
 background:linear-gradient(90deg,#123d4d 0%,#1d5a6b 60%,#2a6c75 100%)}
.strip{display:flex;align-items:center;height:60px;padding:0 18px;gap:14px;box-sizing:border-box;
 border-top:3px solid #836208}
.mark{flex:none}
.name{font-size:22px;font-weight:bold;letter-spacing:.5px;color:#fff}
.line{flex:1;min-width:0;font-size:13px;line-height:1.3;color:#d9ccab}
.line span{display:block;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
a{flex:none;font-size:13px;font-weight:bold;color:#3b2c05;background:#e3d3a6;text-decoration:none;
 padding:7px 14px;border-radius:16px;border:1px solid #c3b590}
</style></head>
<body><div class="strip">
<svg class="mark" width="34" height="34" viewBox="0 0 34 34" aria-hidden="true">
<circle cx="17" cy="17" r="16" fill="#e3d3a6"/>
<circle cx="22" cy="11" r="5" fill="#f8f3e3"/>
<path d="M3 21c4-4 7-4 11 0s7 4 11 0 5-3 6-2v5a16 16 0 0 1-28 0z" fill="#1d5a6b"/>
<path d="M5 26c3-3 6-3 9 0s6 3 9 0 5-2 6-1" fill="none" stroke="#e3d3a6" stroke-width="1.5"/>
</svg>
<span class="name">Marlune</span>
<span class="line"><span>Not for navigation: check official tables.</span>
<span>Predictions from public harmonic constants: NOAA, TICON-4, Kartverket.</span></span>
<a href="https://tidesandcurrents.noaa.gov/">NOAA Tides &amp; Currents &#8250;</a>
</div></body></html>
)";
}

} // namespace marlune::tide
