/*
 * Offers the graphics built-ins to scripts through one name table and connects the graphics code
 * to the host's frame pacing, sprite drawing and game saves. GraphicsFunctions_Install stores the
 * registrars in global slots, and the table reaches Builtins_Register when the graphic slot is
 * called, so the install has to come before those slots are used. A row leads to a routine
 * declared in an included header, two of which have their bodies below the table, or to a shared
 * routine that raises a script error. The draw pass switch, g_FramePacing.drawingOn, is one piece
 * of state with two users here: a script built-in sets it, and the save hooks read it and put it
 * back.
 */
#include "runner/host/graphics_functions.h"

#include "runner/graphics/draw_builtins.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/gpu_state_builtins.h"
#include "runner/graphics/matrix_builtins.h"
#include "runner/host/main_loop.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/room/save_game.h"
#include "runner/script/error/error.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/skeleton/skeleton_builtins.h"
#include "runner/sprite/sprite_draw_builtins.h"
#include "runner/graphics/texture_builtins.h"
#include "runner/graphics/surface_builtins.h"
#include "runner/room/asset_texture_builtins.h"
#include "runner/window/window_builtins.h"
#include "runner/graphics/font/text_builtins.h"

namespace graphics_functions_cpp {

// The rows of families still to come: a clear error naming the built-in, so that the indices of
// every row stay where they are when a family's routines replace these.
BUILTIN(NotAvailable) {
    // Many rows share this one routine, so it can't know from its own code which built-in was
    // called and asks the global current entry instead. A script that calls dbg_slider gets
    // "dbg_slider() is not available in this runner". The null test covers a call made while no
    // entry is current; the message then starts with "Unknown Function()".
    const char* name = g_CurrentBuiltin ? BuiltinEntry_GetName(g_CurrentBuiltin) : "Unknown Function";
    // The arguments are not looked at and no result is set here, so the same body serves rows with
    // a fixed count and rows with -1. The name goes in as an argument of the format and not as the
    // format itself, so a percent sign in it would be printed as it is.
    Script_RuntimeError("%s() is not available in this runner", name);
}

// Every name with "colour" is followed by its "color" form (same routine and count); -1: any
// number of arguments.
const BuiltinFunctionEntry kRows[] = {
        {"display_get_width", F_DisplayGetWidth, 0},
        {"display_get_height", F_DisplayGetHeight, 0},
        {"display_get_frequency", F_DisplayGetFrequency, 0},
        {"display_get_orientation", F_DisplayGetOrientation, 0},
        {"display_reset", F_DisplayReset, 2},
        {"display_mouse_get_x", F_DisplayMouseGetX, 0},
        {"display_mouse_get_y", F_DisplayMouseGetY, 0},
        {"display_mouse_set", F_DisplayMouseSet, 2},
        {"draw_enable_drawevent", F_DrawEnableDrawevent, 1},
        {"display_set_windows_alternate_sync", F_DisplaySetWindowsAlternateSync, 1},
        {"display_set_ui_visibility", F_DisplaySetUiVisibility, 1},
        {"display_set_timing_method", F_DisplaySetTimingMethod, 1},
        {"display_get_timing_method", F_DisplayGetTimingMethod, 0},
        {"display_set_sleep_margin", F_DisplaySetSleepMargin, 1},
        {"display_get_sleep_margin", F_DisplayGetSleepMargin, 0},
        {"window_set_visible", F_WindowSetVisible, 1},
        {"window_get_visible", F_WindowGetVisible, 0},
        {"window_set_fullscreen", F_WindowSetFullscreen, 1},
        {"window_get_fullscreen", F_WindowGetFullscreen, 0},
        {"window_set_showicons", F_WindowSetShowicons, 1},
        {"window_get_showicons", F_WindowGetShowicons, 0},
        {"window_set_stayontop", F_WindowSetStayontop, 1},
        {"window_get_stayontop", F_WindowGetStayontop, 0},
        {"window_set_sizeable", F_WindowSetSizeable, 1},
        {"window_get_sizeable", F_WindowGetSizeable, 0},
        {"window_set_showborder", F_WindowSetShowborder, 1},
        {"window_get_showborder", F_WindowGetShowborder, 0},
        {"window_set_caption", F_WindowSetCaption, 1},
        {"window_get_caption", F_WindowGetCaption, 0},
        {"window_set_cursor", F_WindowSetCursor, 1},
        {"window_get_cursor", F_WindowGetCursor, 0},
        {"window_set_colour", F_WindowSetColour, 1},
        {"window_set_color", F_WindowSetColour, 1},
        {"window_get_colour", F_WindowGetColour, 0},
        {"window_get_color", F_WindowGetColour, 0},
        {"window_set_min_width", F_WindowSetMinWidth, 1},
        {"window_set_max_width", F_WindowSetMaxWidth, 1},
        {"window_set_min_height", F_WindowSetMinHeight, 1},
        {"window_set_max_height", F_WindowSetMaxHeight, 1},
        {"window_set_position", F_WindowSetPosition, 2},
        {"window_set_size", F_WindowSetSize, 2},
        {"window_set_rectangle", F_WindowSetRectangle, 4},
        {"window_center", F_WindowCenter, 0},
        {"window_default", F_WindowDefault, 0},
        {"window_get_x", F_WindowGetX, 0},
        {"window_get_y", F_WindowGetY, 0},
        {"window_get_width", F_WindowGetWidth, 0},
        {"window_get_height", F_WindowGetHeight, 0},
        {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
        {"window_mouse_get_x", F_WindowMouseGetX, 0},
        {"window_mouse_get_y", F_WindowMouseGetY, 0},
        {"window_mouse_set", F_WindowMouseSet, 2},
        {"window_mouse_set_locked", F_WindowMouseSetLocked, 1},
        {"window_mouse_get_locked", F_WindowMouseGetLocked, 0},
        {"window_mouse_get_delta_x", F_WindowMouseGetDeltaX, 0},
        {"window_mouse_get_delta_y", F_WindowMouseGetDeltaY, 0},
        {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
        {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
        {"window_view_mouse_set", F_WindowViewMouseSet, 3},
        {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
        {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
        {"window_views_mouse_set", F_WindowViewsMouseSet, 2},
        {"screen_save", F_ScreenSave, 1},
        {"screen_save_part", F_ScreenSavePart, 5},
        {"draw_getpixel", F_DrawGetpixel, 2},
        {"draw_getpixel_ext", F_DrawGetpixelExt, 2},
        {"draw_set_colour", F_DrawSetColour, 1},
        {"draw_set_color", F_DrawSetColour, 1},
        {"draw_set_alpha", F_DrawSetAlpha, 1},
        {"draw_get_colour", F_DrawGetColour, 0},
        {"draw_get_color", F_DrawGetColour, 0},
        {"draw_get_alpha", F_DrawGetAlpha, 0},
        {"make_colour_rgb", F_MakeColourRgb, 3},
        {"make_color_rgb", F_MakeColourRgb, 3},
        {"make_colour_hsv", F_MakeColourHsv, 3},
        {"make_color_hsv", F_MakeColourHsv, 3},
        {"colour_get_red", F_ColourGetRed, 1},
        {"color_get_red", F_ColourGetRed, 1},
        {"colour_get_green", F_ColourGetGreen, 1},
        {"color_get_green", F_ColourGetGreen, 1},
        {"colour_get_blue", F_ColourGetBlue, 1},
        {"color_get_blue", F_ColourGetBlue, 1},
        {"colour_get_hue", F_ColourGetHue, 1},
        {"color_get_hue", F_ColourGetHue, 1},
        {"colour_get_saturation", F_ColourGetSaturation, 1},
        {"color_get_saturation", F_ColourGetSaturation, 1},
        {"colour_get_value", F_ColourGetValue, 1},
        {"color_get_value", F_ColourGetValue, 1},
        {"merge_colour", F_MergeColour, 3},
        {"merge_color", F_MergeColour, 3},
        {"draw_clear", F_DrawClear, 1},
        {"draw_clear_alpha", F_DrawClearAlpha, 2},
        {"draw_point", F_DrawPoint, 2},
        {"draw_line", F_DrawLine, 4},
        {"draw_line_width", F_DrawLineWidth, 5},
        {"draw_rectangle", F_DrawRectangle, 5},
        {"draw_roundrect", F_DrawRoundrect, 5},
        {"draw_roundrect_ext", F_DrawRoundrectExt, 7},
        {"draw_triangle", F_DrawTriangle, 7},
        {"draw_circle", F_DrawCircle, 4},
        {"draw_ellipse", F_DrawEllipse, 5},
        {"draw_arrow", F_DrawArrow, 5},
        {"draw_button", F_DrawButton, 5},
        {"draw_healthbar", F_DrawHealthbar, 11},
        {"draw_path", F_DrawPath, 4},
        {"draw_point_colour", F_DrawPointColour, 3},
        {"draw_point_color", F_DrawPointColour, 3},
        {"draw_line_colour", F_DrawLineColour, 6},
        {"draw_line_color", F_DrawLineColour, 6},
        {"draw_line_width_colour", F_DrawLineWidthColour, 7},
        {"draw_line_width_color", F_DrawLineWidthColour, 7},
        {"draw_rectangle_colour", F_DrawRectangleColour, 9},
        {"draw_rectangle_color", F_DrawRectangleColour, 9},
        {"draw_roundrect_colour", F_DrawRoundrectColour, 7},
        {"draw_roundrect_color", F_DrawRoundrectColour, 7},
        {"draw_roundrect_colour_ext", F_DrawRoundrectColourExt, 9},
        {"draw_roundrect_color_ext", F_DrawRoundrectColourExt, 9},
        {"draw_triangle_colour", F_DrawTriangleColour, 10},
        {"draw_triangle_color", F_DrawTriangleColour, 10},
        {"draw_circle_colour", F_DrawCircleColour, 6},
        {"draw_circle_color", F_DrawCircleColour, 6},
        {"draw_ellipse_colour", F_DrawEllipseColour, 7},
        {"draw_ellipse_color", F_DrawEllipseColour, 7},
        {"draw_get_circle_precision", F_DrawGetCirclePrecision, 0},
        {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
        {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
        {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
        {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
        {"draw_vertex", F_DrawVertex, 2},
        {"draw_vertex_colour", F_DrawVertexColour, 4},
        {"draw_vertex_color", F_DrawVertexColour, 4},
        {"draw_vertex_texture", F_DrawVertexTexture, 4},
        {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6},
        {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6},
        {"sprite_get_uvs", F_SpriteGetUvs, 2},
        {"font_get_uvs", F_FontGetUvs, 2},
        {"font_get_info", F_FontGetInfo, 1},
        {"font_cache_glyph", F_FontCacheGlyph, 2},
        {"sprite_get_texture", F_SpriteGetTexture, 2},
        {"sprite_get_info", F_SpriteGetInfo, 1},
        {"font_get_texture", F_FontGetTexture, 1},
        {"font_enable_sdf", F_FontEnableSdf, 2},
        {"font_get_sdf_enabled", F_FontGetSdfEnabled, 1},
        {"font_sdf_spread", F_FontSdfSpread, 2},
        {"font_get_sdf_spread", F_FontGetSdfSpread, 1},
        {"font_enable_effects", F_FontEnableEffects, 2},
        {"texture_get_width", F_TextureGetWidth, 1},
        {"texture_get_height", F_TextureGetHeight, 1},
        {"texture_preload", F_TexturePreload, 1},
        {"texture_set_priority", F_TextureSetPriority, 2},
        {"texture_global_scale", F_TextureGlobalScale, 1},
        {"texture_get_uvs", F_TextureGetUvs, 1},
        {"draw_get_font", F_DrawGetFont, 0},
        {"draw_set_font", F_DrawSetFont, 1},
        {"draw_get_halign", F_DrawGetHalign, 0},
        {"draw_set_halign", F_DrawSetHalign, 1},
        {"draw_get_valign", F_DrawGetValign, 0},
        {"draw_set_valign", F_DrawSetValign, 1},
        {"string_width", F_StringWidth, 1},
        {"string_height", F_StringHeight, 1},
        {"string_width_ext", F_StringWidthExt, 3},
        {"string_height_ext", F_StringHeightExt, 3},
        {"draw_text", F_DrawText, 3},
        {"draw_text_ext", F_DrawTextExt, 5},
        {"draw_text_transformed", F_DrawTextTransformed, 6},
        {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
        {"draw_text_colour", F_DrawTextColour, 8},
        {"draw_text_color", F_DrawTextColour, 8},
        {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
        {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
        {"draw_text_ext_colour", F_DrawTextExtColour, 10},
        {"draw_text_ext_color", F_DrawTextExtColour, 10},
        {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
        {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
        {"draw_self", F_DrawSelf, 0},
        {"draw_sprite", F_DrawSprite, 4},
        {"draw_sprite_ext", F_DrawSpriteExt, 9},
        {"draw_sprite_pos", F_DrawSpritePos, 11},
        {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
        {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
        {"draw_sprite_part", F_DrawSpritePart, 8},
        {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
        {"draw_sprite_general", F_DrawSpriteGeneral, 16},
        {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
        {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
        {"shader_enable_corner_id", F_ShaderEnableCornerId, 1},
        {"surface_create", F_SurfaceCreate, -1},
        {"surface_create_ext", F_SurfaceCreateExt, 3},
        {"surface_format_is_supported", F_SurfaceFormatIsSupported, 1},
        {"surface_get_format", F_SurfaceGetFormat, 1},
        {"surface_resize", F_SurfaceResize, 3},
        {"surface_free", F_SurfaceFree, 1},
        {"surface_exists", F_SurfaceExists, 1},
        {"surface_get_width", F_SurfaceGetWidth, 1},
        {"surface_get_height", F_SurfaceGetHeight, 1},
        {"surface_get_texture", F_SurfaceGetTexture, 1},
        {"surface_get_target", F_SurfaceGetTarget, 0},
        {"surface_set_target", F_SurfaceSetTarget, 1},
        {"surface_get_target_ext", F_SurfaceGetTargetExt, 1},
        {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
        {"surface_reset_target", F_SurfaceResetTarget, 0},
        {"surface_depth_disable", F_SurfaceDepthDisable, 1},
        {"surface_get_depth_disable", F_SurfaceGetDepthDisable, 0},
        {"draw_surface", F_DrawSurface, 3},
        {"draw_surface_ext", F_DrawSurfaceExt, 8},
        {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
        {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
        {"draw_surface_part", F_DrawSurfacePart, 7},
        {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
        {"draw_surface_general", F_DrawSurfaceGeneral, 15},
        {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
        {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
        {"surface_save", F_SurfaceSave, 2},
        {"surface_save_part", F_SurfaceSavePart, 6},
        {"surface_getpixel", F_SurfaceGetpixel, 3},
        {"surface_getpixel_ext", F_SurfaceGetpixelExt, 3},
        {"surface_copy", F_SurfaceCopy, 4},
        {"surface_copy_part", F_SurfaceCopyPart, 8},
        {"skeleton_animation_set", F_SkeletonAnimationSet, 1},
        {"skeleton_animation_get", F_SkeletonAnimationGet, 0},
        {"skeleton_animation_mix", F_SkeletonAnimationMix, 3},
        {"skeleton_animation_set_ext", F_SkeletonAnimationSetExt, 2},
        {"skeleton_animation_get_ext", F_SkeletonAnimationGetExt, 1},
        {"skeleton_animation_get_duration", F_SkeletonAnimationGetDuration, 1},
        {"skeleton_animation_get_frames", F_SkeletonAnimationGetFrames, 1},
        {"skeleton_animation_clear", F_SkeletonAnimationClear, 1},
        {"skeleton_skin_set", F_SkeletonSkinSet, 2},
        {"skeleton_skin_get", F_SkeletonSkinGet, 2},
        {"skeleton_skin_create", F_SkeletonSkinCreate, 2},
        {"skeleton_attachment_set", F_SkeletonAttachmentSet, 2},
        {"skeleton_attachment_get", F_SkeletonAttachmentGet, 2},
        {"skeleton_attachment_create", F_SkeletonAttachmentCreate, 8},
        {"skeleton_attachment_create_colour", F_SkeletonAttachmentCreateColour, 10},
        {"skeleton_attachment_create_color", F_SkeletonAttachmentCreateColour, 10},
        {"skeleton_attachment_replace", F_SkeletonAttachmentReplace, 8},
        {"skeleton_attachment_replace_colour", F_SkeletonAttachmentReplaceColour, 10},
        {"skeleton_attachment_replace_color", F_SkeletonAttachmentReplaceColour, 10},
        {"skeleton_attachment_destroy", F_SkeletonAttachmentDestroy, 1},
        {"skeleton_attachment_exists", F_SkeletonAttachmentExists, 1},
        {"skeleton_collision_draw_set", F_SkeletonCollisionDrawSet, 1},
        {"skeleton_bone_data_get", F_SkeletonBoneDataGet, 2},
        {"skeleton_bone_data_set", F_SkeletonBoneDataSet, 2},
        {"skeleton_bone_state_get", F_SkeletonBoneStateGet, 2},
        {"skeleton_bone_state_set", F_SkeletonBoneStateSet, 2},
        {"draw_skeleton", F_DrawSkeleton, 11},
        {"draw_skeleton_time", F_DrawSkeletonTime, 11},
        {"draw_skeleton_instance", F_DrawSkeletonInstance, 11},
        {"draw_skeleton_collision", F_DrawSkeletonCollision, 9},
        {"draw_enable_skeleton_blendmodes", F_DrawEnableSkeletonBlendmodes, 1},
        {"draw_get_enable_skeleton_blendmodes", F_DrawGetEnableSkeletonBlendmodes, 0},
        {"skeleton_animation_list", F_SkeletonAnimationList, 2},
        {"skeleton_skin_list", F_SkeletonSkinList, 2},
        {"skeleton_bone_list", F_SkeletonBoneList, 2},
        {"skeleton_slot_list", F_SkeletonSlotList, 2},
        {"skeleton_slot_data", F_SkeletonSlotData, 2},
        {"skeleton_slot_data_instance", F_SkeletonSlotDataInstance, 1},
        {"skeleton_slot_colour_set", F_SkeletonSlotColourSet, 3},
        {"skeleton_slot_color_set", F_SkeletonSlotColourSet, 3},
        {"skeleton_slot_colour_get", F_SkeletonSlotColourGet, 1},
        {"skeleton_slot_color_get", F_SkeletonSlotColourGet, 1},
        {"skeleton_slot_alpha_get", F_SkeletonSlotAlphaGet, 1},
        {"skeleton_animation_get_frame", F_SkeletonAnimationGetFrame, 1},
        {"skeleton_animation_set_frame", F_SkeletonAnimationSetFrame, 2},
        {"skeleton_animation_is_looping", F_SkeletonAnimationIsLooping, 1},
        {"skeleton_animation_is_finished", F_SkeletonAnimationIsFinished, 1},
        {"skeleton_animation_get_position", F_SkeletonAnimationGetPosition, 1},
        {"skeleton_animation_set_position", F_SkeletonAnimationSetPosition, 2},
        {"skeleton_animation_get_event_frames", F_SkeletonAnimationGetEventFrames, 2},
        {"skeleton_get_minmax", F_SkeletonGetMinmax, 0},
        {"skeleton_get_num_bounds", F_SkeletonGetNumBounds, 0},
        {"skeleton_get_bounds", F_SkeletonGetBounds, 1},
        {"skeleton_find_slot", F_SkeletonFindSlot, 3},
        {"draw_enable_swf_aa", F_DrawEnableSwfAa, 1},
        {"draw_set_swf_aa_level", F_DrawSetSwfAaLevel, 1},
        {"draw_get_swf_aa_level", F_DrawGetSwfAaLevel, 0},
        {"ref_create", NotAvailable, -1},  // F_RefCreate
        {"dbg_view", NotAvailable, -1},  // F_DbgView
        {"dbg_section", NotAvailable, 1},  // F_DbgSection
        {"dbg_slider", NotAvailable, -1},  // F_DbgSlider
        {"dbg_drop_down", NotAvailable, -1},  // F_DbgDropDown
        {"dbg_watch", NotAvailable, -1},  // F_DbgWatch
        {"dbg_same_line", NotAvailable, 0},  // F_DbgSameLine
        {"dbg_button", NotAvailable, -1},  // F_DbgButton
        {"dbg_text_input", NotAvailable, -1},  // F_DbgTextInput
        {"dbg_checkbox", NotAvailable, -1},  // F_DbgCheckbox
        {"dbg_colour", NotAvailable, -1},  // F_DbgColour
        {"dbg_color", NotAvailable, -1},  // F_DbgColour
        {"dbg_text", NotAvailable, 1},  // F_DbgText
        {"dbg_sprite", NotAvailable, -1},  // F_DbgSprite
        {"dbg_view_delete", NotAvailable, 1},  // F_DbgViewDelete
        {"dbg_section_delete", NotAvailable, 1},  // F_DbgSectionDelete
        {"dbg_slider_int", NotAvailable, -1},  // F_DbgSliderInt
        {"dbg_add_font_glyphs", NotAvailable, -1},  // F_DbgAddFontGlyphs
};

}  // namespace graphics_functions_cpp

// Turns the draw pass on or off by writing the flag in g_FramePacing; nothing is drawn or
// cancelled here. The save hooks installed at the end read and write the same flag, so a change in
// its meaning has to be made in all three places. The body stands outside the table's namespace on
// purpose: the table names this function before it is defined, through a header's declaration, and
// a body inside the namespace would be a different function.
BUILTIN(F_DrawEnableDrawevent) {
    // The names argc and args are not declared in this body: they come from the parameter list
    // that the BUILTIN macro writes, so both built-ins here depend on the macro keeping those
    // names.
    const ArgView a(argc, args);
    // The test for presence comes first, and the short circuit keeps Bool from being asked for an
    // argument that was not passed. A call with no argument therefore turns drawing off and does
    // not leave the flag as it was. The table asks for exactly one argument, so this matters to
    // callers that reach the routine in another way.
    g_FramePacing.drawingOn = a.Has(0) && a.Bool(0);
}

// Draws a path as a chain of straight lines. The arguments are the path index, x, y and the
// absolute flag. The path itself supplies the sample points, already moved to where they belong,
// and this routine joins neighbours with Draw_Line. It passes no colour, so the lines depend on
// whatever drawing state Draw_Line uses.
BUILTIN(F_DrawPath) {
    const ArgView a(argc, args);
    // A missing index becomes -1 and then goes through the same lookup and null test as an index
    // given by the script, so a missing argument needs no error branch of its own.
    const int32_t index = a.Has(0) ? a.Int32(0) : -1;
    const CPath* path = Path_FromIndex(index);
    // This test has to stay ahead of the sampling below, which calls a method through the pointer
    // in both of its branches.
    if (!path) {
        Script_RuntimeError("Trying to drawn non-existing path.");
        // The explicit return keeps the null pointer away from DrawSamples even when the error
        // call comes back to this routine. Nothing has been drawn at this point, so a bad index
        // leaves no partial path on the target.
        return;
    }
    // Without a fourth argument the path counts as relative, so it is placed at x and y. When the
    // flag is true, x and y are not even read: zeros are passed in their place. For example, the
    // arguments (p, 100, 50, true) draw the path at its own coordinates, while (p, 100, 50, false)
    // put its first point at (100, 50). A missing x or y in the relative case counts as 0.
    const bool absolute = a.Has(3) && a.Bool(3);
    // Where it lies, or shifted so that its first point is at (x, y).
    const auto samples = absolute ? path->DrawSamples(0, 0, true)
                                  : path->DrawSamples(a.Has(1) ? a.Float(1) : 0, a.Has(2) ? a.Float(2) : 0, false);
    // Line i runs from sample i - 1 to sample i, so n samples give n - 1 lines: four samples are
    // joined as 0-1, 1-2 and 2-3. Starting at 1 makes an empty list or a single sample draw
    // nothing; a loop from 0 up to size() - 1 would wrap round on an empty list, because the size
    // is unsigned. No line is added from the last sample back to the first, so a closed outline
    // appears closed only if the samples themselves end where they began.
    for (size_t i = 1; i < samples.size(); ++i)
        Draw_Line(samples[i - 1].x, samples[i - 1].y, samples[i].x, samples[i].y);
}

// Hands the whole table over in one call, in the order in which the rows are written. Because this
// order carries the indices, a row moved or inserted in the middle shifts those after it. The
// function takes no arguments and returns nothing, which lets it be stored in the registrar slot
// below and called later.
void Graphics_RegisterFunctions() { Builtins_Register(graphics_functions_cpp::kRows); }

// Fills five global slots, and tests each one by itself before writing it. A value that a host or
// a test has put there earlier is kept, and a second call changes nothing that the first one set.
// The lambdas capture nothing and work on globals, so they hold no pointer to anything local to
// this function and stay usable after it returns.
void GraphicsFunctions_Install() {
    // Stores the function without calling it; the built-ins do not exist for scripts until the
    // slot is run. To use another registrar, set the slot before this call, or overwrite it
    // afterwards.
    if (!g_Registrar_Graphic) g_Registrar_Graphic = Graphics_RegisterFunctions;
    // The matrix built-ins have a registrar and a slot of their own, so they are not rows of the
    // table above. Replacing the graphic registrar leaves this one in place, and the other way
    // round.
    if (!g_Registrar_3D) g_Registrar_3D = Matrix_RegisterFunctions;
    // A perspective projection set by a script culls against the running room.
    if (!g_MatrixBuiltinServices.roomSize)
        g_MatrixBuiltinServices.roomSize = [](float* width, float* height) {
            // The sprite service writes whole numbers while the matrix side wants floats, so the
            // size passes through these two locals. They also keep a failed query from touching
            // the caller's values, since the copy is made after the query has succeeded.
            int32_t w = 0, h = 0;
            // The sprite service is looked up at each call and not when the hook is installed, so
            // it may be filled in later, or replaced, and the change is picked up. The null test
            // must stay first, as the second half calls through the pointer. With no service, or
            // one that reports failure, the answer is false and width and height are left as the
            // caller had them.
            if (!g_SpriteDrawServices.roomSize || !g_SpriteDrawServices.roomSize(&w, &h)) return false;
            *width = float(w), *height = float(h);
            // True tells the caller that both values have been written. A room of 1366 by 768
            // arrives as 1366.0 and 768.0; the conversion to float is exact for sizes up to
            // 16777216, beyond which some whole numbers are rounded.
            return true;
        };
    // The draw pass switch travels with game saves.
    if (!g_SaveGameHooks.drawEventsEnabled) g_SaveGameHooks.drawEventsEnabled = [] { return g_FramePacing.drawingOn; };
    // Reader and writer are tested separately, so replacing one still leaves the default for the
    // other; a replacement that keeps the flag somewhere else has to supply both, or saving and
    // loading would work on different state. With both defaults, a script that calls
    // draw_enable_drawevent(false) makes the reader report false, and passing that false to this
    // writer on a load switches the draw pass off again, whatever the flag was just before.
    if (!g_SaveGameHooks.setDrawEventsEnabled)
        g_SaveGameHooks.setDrawEventsEnabled = [](bool on) { g_FramePacing.drawingOn = on; };
}
