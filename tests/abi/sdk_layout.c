/*
 * The layout of host/host_services.h checked against the SDK facts of
 * ../shared/sdk-abi.md: the size of every record and the offset of every
 * member, as numbers taken from those tables (not from the header). Written
 * in C and checked at compile time, so that the same source is compiled for
 * Linux x86-64 (LP64) and for Windows x64 (LLP64, mingw-w64). The records of
 * SDK 9.2 and later hold no `long`, so both models expect the same numbers;
 * the model itself is checked too, so a build for the wrong target fails.
 *
 * Function tables: slot n of a table is at byte 8 n on both targets.
 */
#include <stddef.h>
#include <stdio.h>

#include "host/host_services.h"

/* A mismatch stops the compilation, and the # operator puts the type's name into the message so
   the failing record is named. */
#define SIZE(T, n) _Static_assert(sizeof(T) == (n), "size of " #T)
/* The member may be a nested one such as string.width, which offsetof accepts; the union checks
   further down depend on that. */
#define OFF(T, m, n) _Static_assert(offsetof(T, m) == (n), #T "." #m " at byte " #n)
/* Turns a slot number into bytes, so slot 10 must lie at byte 80. It checks position only: a
   function with the wrong parameters in the right slot still passes. */
#define SLOT(T, m, n) _Static_assert(offsetof(T, m) == 8 * (n), #T "." #m " in slot " #n)

#if defined(_WIN64)
/* This is the model where long stays at 4 bytes while pointers grow to 8. MODEL is the text that
   main prints. */
_Static_assert(sizeof(long) == 4 && sizeof(void *) == 8, "Windows x64 is LLP64");
#define MODEL "LLP64 (Windows x64)"
#elif defined(__x86_64__) && defined(__LP64__)
/* Asking for __LP64__ as well as __x86_64__ keeps out the x32 model, which runs on the same
   processor with 4-byte pointers and would break the slot rule. */
_Static_assert(sizeof(long) == 8 && sizeof(void *) == 8, "Linux x86-64 is LP64");
#define MODEL "LP64 (x86-64)"
#else
#error "the SDK layout is checked for x86-64 targets only"
#endif

/* ------------------------------------------------------- basic types (§3) */
SIZE(LWID, 4);
SIZE(LWFrame, 4);
SIZE(LWTime, 8);
SIZE(LWDualKey, 2);
SIZE(LWType, 4);
/* Three 4-byte components make 12 bytes, and the double version below takes three times 8, or 24.
   The offsets of records that embed these vectors build on both sizes. */
SIZE(LWFVector, 12);
SIZE(LWDVector, 24);
/* The handles from here to LWError are 8 bytes wide, enough to carry a pointer. The host's texture
   service relies on this when it casts a record's address to LWTextureID and back. */
SIZE(LWItemID, 8);
SIZE(LWChannelID, 8);
SIZE(LWChanGroupID, 8);
SIZE(LWEnvelopeID, 8);
SIZE(LWEnvKeyframeID, 8);
SIZE(LWTextureID, 8);
SIZE(LWPntID, 8);
SIZE(LWPolID, 8);
SIZE(LWMeshInfoID, 8);
SIZE(LWInstance, 8);
SIZE(LWError, 8);
/* C enums: 4 bytes on both compilers. */
SIZE(pTag, 4);
SIZE(cTag, 4);
SIZE(DrMode, 4);
SIZE(mBut, 4);
SIZE(LWKeyTag, 4);
SIZE(LWEnvEvent, 4);
SIZE(LWEnvTag, 4);
/* The first character lands in the highest byte: M is 0x4D, O 0x4F, R 0x52 and F 0x46. This fixes
   the integer's value; in memory on these little-endian targets the F byte comes first. */
_Static_assert(LWID_('M', 'O', 'R', 'F') == 0x4D4F5246u, "MORF");
_Static_assert(LWVMAP_SPOT == 0x53504F54u, "SPOT");
_Static_assert(LWVMAP_WGHT == 0x57474854u, "WGHT");

/* ------------------------------------------------------ module entry (§1) */
OFF(ModuleDescriptor, sysSync, 0);
OFF(ModuleDescriptor, sysVersion, 4);
OFF(ModuleDescriptor, sysMachine, 8);
/* The pointer has to start on a multiple of 8, so it sits at 16, and bytes 8 to 15 belong to
   sysMachine and any padding after it. */
OFF(ModuleDescriptor, startup, 16);
OFF(ModuleDescriptor, shutdown, 24);
OFF(ModuleDescriptor, serverDefs, 32);
SIZE(ModuleDescriptor, 40);
_Static_assert(MOD_SYSSYNC == 0x04121994u && MOD_SYSVER == 3u, "module constants");

OFF(ServerRecord, className, 0);
OFF(ServerRecord, name, 8);
OFF(ServerRecord, activate, 16);
OFF(ServerRecord, tagInfo, 24);
/* The size is also the step between neighbours in an array of these records, so an error here
   would misplace each entry after the first. */
SIZE(ServerRecord, 32);

OFF(ServerTagInfo, string, 0);
OFF(ServerTagInfo, tag, 8);
/* The string pointer gives the record 8-byte alignment, so the size is rounded up to a multiple of
   8 whatever the width of tag. */
SIZE(ServerTagInfo, 16);

/* -------------------------------------------------- handler records (§2) */
OFF(LWDisplacementHandler, inst, 0);
/* The members inst, item and rend take 8 bytes apiece, while the function tables checked below
   measure 56, 24 and 24. The handler therefore points to those tables and does not embed them. */
OFF(LWDisplacementHandler, item, 8);
OFF(LWDisplacementHandler, rend, 16);
OFF(LWDisplacementHandler, evaluate, 24);
OFF(LWDisplacementHandler, flags, 32);
SIZE(LWDisplacementHandler, 40);

/* A data member leads the table, so the first function is in slot 1. Dropping priv would shift the
   functions down by one and turn a call to create into a call to destroy. */
SLOT(LWInstanceFuncs, priv, 0);
SLOT(LWInstanceFuncs, create, 1);
SLOT(LWInstanceFuncs, destroy, 2);
SLOT(LWInstanceFuncs, copy, 3);
SLOT(LWInstanceFuncs, load, 4);
SLOT(LWInstanceFuncs, save, 5);
SLOT(LWInstanceFuncs, descln, 6);
/* Seven slots of 8 bytes. The slot checks cannot notice a member added after descln; the size
   check does. */
SIZE(LWInstanceFuncs, 56);

SLOT(LWItemFuncs, useItems, 0);
SLOT(LWItemFuncs, changeID, 1);
SLOT(LWItemFuncs, changeName, 2);
SIZE(LWItemFuncs, 24);

OFF(LWNameChangeData, oldName, 0);
OFF(LWNameChangeData, newName, 8);
/* Two string pointers fill the first 16 bytes, and the item id takes the last 8. */
OFF(LWNameChangeData, id, 16);
SIZE(LWNameChangeData, 24);

SLOT(LWRenderFuncs, init, 0);
SLOT(LWRenderFuncs, cleanup, 1);
SLOT(LWRenderFuncs, newTime, 2);
SIZE(LWRenderFuncs, 24);

OFF(LWInterface, inst, 0);
OFF(LWInterface, panel, 8);
OFF(LWInterface, options, 16);
OFF(LWInterface, command, 24);
SIZE(LWInterface, 32);

OFF(LWDisplacementAccess, oPos, 0);
/* Each position is a 24-byte double vector, which puts source at 24 and point at 48. The next two
   members take 8 bytes each, and wNorm runs from 64 to the end at 88. */
OFF(LWDisplacementAccess, source, 24);
OFF(LWDisplacementAccess, point, 48);
OFF(LWDisplacementAccess, info, 56);
OFF(LWDisplacementAccess, wNorm, 64);
SIZE(LWDisplacementAccess, 88);

/* ---------------------------------------------------- item info (§4.1) */
SLOT(LWItemInfo, first, 0);
SLOT(LWItemInfo, next, 1);
SLOT(LWItemInfo, firstChild, 2);
SLOT(LWItemInfo, nextChild, 3);
SLOT(LWItemInfo, parent, 4);
SLOT(LWItemInfo, target, 5);
SLOT(LWItemInfo, goal, 6);
SLOT(LWItemInfo, type, 7);
SLOT(LWItemInfo, name, 8);
SLOT(LWItemInfo, param, 9);
SLOT(LWItemInfo, limits, 10);
SLOT(LWItemInfo, getTag, 11);
SLOT(LWItemInfo, setTag, 12);
SLOT(LWItemInfo, chanGroup, 13);
SLOT(LWItemInfo, server, 14);
SLOT(LWItemInfo, serverFlags, 15);
SLOT(LWItemInfo, controller, 16);
SLOT(LWItemInfo, flags, 17);
SLOT(LWItemInfo, lookAhead, 18);
SLOT(LWItemInfo, goalStrength, 19);
SLOT(LWItemInfo, stiffness, 20);
/* The last slot is 20, so the table ends at 21 times 8, or 168 bytes. */
SIZE(LWItemInfo, 21 * 8); /* the "3" record */
/* These repeat a few slots as plain byte offsets, independent of the multiplication in SLOT: name
   in slot 8 is byte 64, and controller in slot 16 is byte 128. */
OFF(LWItemInfo, name, 64);
OFF(LWItemInfo, param, 72);
OFF(LWItemInfo, chanGroup, 104);
OFF(LWItemInfo, controller, 128);

/* -------------------------------------------------- object info (§4.2) */
SLOT(LWObjectInfo, filename, 0);
SLOT(LWObjectInfo, numPoints, 1);
SLOT(LWObjectInfo, numPolygons, 2);
SLOT(LWObjectInfo, shadowOpts, 3);
SLOT(LWObjectInfo, dissolve, 4);
SLOT(LWObjectInfo, meshInfo, 5);
SLOT(LWObjectInfo, flags, 6);
SLOT(LWObjectInfo, fog, 7);
SLOT(LWObjectInfo, dispMap, 8);
SLOT(LWObjectInfo, clipMap, 9);
SLOT(LWObjectInfo, patchLevel, 10);
SLOT(LWObjectInfo, metaballRes, 11);
SLOT(LWObjectInfo, boneSource, 12);
SLOT(LWObjectInfo, morphTarget, 13);
SLOT(LWObjectInfo, morphAmount, 14);
SLOT(LWObjectInfo, edgeOpts, 15);
SLOT(LWObjectInfo, edgeColor, 16);
SLOT(LWObjectInfo, subdivOrder, 17);
SLOT(LWObjectInfo, polygonSize, 18);
SLOT(LWObjectInfo, excluded, 19);
SIZE(LWObjectInfo, 20 * 8); /* the "4" record */

/* ------------------------------------------------ scene objects (§4.3) */
SLOT(LWObjectFuncs, numObjects, 0);
SLOT(LWObjectFuncs, filename, 1);
SLOT(LWObjectFuncs, maxLayers, 2);
SLOT(LWObjectFuncs, layerExists, 3);
SLOT(LWObjectFuncs, pivotPoint, 4);
SLOT(LWObjectFuncs, layerMesh, 5);
SLOT(LWObjectFuncs, numVMaps, 6);
SLOT(LWObjectFuncs, vmapName, 7);
SLOT(LWObjectFuncs, vmapDim, 8);
SLOT(LWObjectFuncs, vmapType, 9);
SLOT(LWObjectFuncs, layerName, 10);
SLOT(LWObjectFuncs, layerVis, 11);
SLOT(LWObjectFuncs, userName, 12);
SLOT(LWObjectFuncs, refName, 13);
SIZE(LWObjectFuncs, 14 * 8); /* the "4" record: no maxPointsPerPoly */

/* ---------------------------------------------------- mesh info (§4.4) */
SLOT(LWMeshInfo, priv, 0);
SLOT(LWMeshInfo, destroy, 1);
SLOT(LWMeshInfo, numPoints, 2);
SLOT(LWMeshInfo, numPolygons, 3);
SLOT(LWMeshInfo, scanPoints, 4);
SLOT(LWMeshInfo, scanPolys, 5);
SLOT(LWMeshInfo, pntBasePos, 6);
SLOT(LWMeshInfo, pntOtherPos, 7);
SLOT(LWMeshInfo, pntVLookup, 8);
SLOT(LWMeshInfo, pntVSelect, 9);
SLOT(LWMeshInfo, pntVGet, 10);
SLOT(LWMeshInfo, polType, 11);
SLOT(LWMeshInfo, polSize, 12);
SLOT(LWMeshInfo, polVertex, 13);
SLOT(LWMeshInfo, polTag, 14);
SLOT(LWMeshInfo, pntVPGet, 15);
SLOT(LWMeshInfo, polFlags, 16);
SLOT(LWMeshInfo, pntVIDGet, 17);
SLOT(LWMeshInfo, pntVPIDGet, 18);
SLOT(LWMeshInfo, polTypeFlags, 19);
SLOT(LWMeshInfo, polBaseNormal, 20);
SLOT(LWMeshInfo, polOtherNormal, 21);
SLOT(LWMeshInfo, pntBaseNormal, 22);
SLOT(LWMeshInfo, pntOtherNormal, 23);
SLOT(LWMeshInfo, createMeshIterator, 24);
SLOT(LWMeshInfo, destroyMeshIterator, 25);
SLOT(LWMeshInfo, iterateMesh, 26);
SLOT(LWMeshInfo, resetMeshIterator, 27);
SLOT(LWMeshInfo, setMeshEvent, 28);
/* The last function is in slot 28, so there are 29 slots and 29 times 8 is 232. */
SIZE(LWMeshInfo, 232);
OFF(LWMeshInfo, scanPoints, 32);
OFF(LWMeshInfo, pntBasePos, 48);
/* Lookup, select and get are neighbours in slots 8, 9 and 10, so a one-slot shift would still
   reach a real function, but the wrong one. The byte offsets 64, 72 and 80 pin them a second time. */
OFF(LWMeshInfo, pntVLookup, 64);
OFF(LWMeshInfo, pntVSelect, 72);
OFF(LWMeshInfo, pntVGet, 80);

/* ------------------------------------------------- channel info (§4.5) */
SLOT(LWChannelInfo, nextGroup, 0);
SLOT(LWChannelInfo, nextChannel, 1);
SLOT(LWChannelInfo, groupName, 2);
SLOT(LWChannelInfo, channelName, 3);
SLOT(LWChannelInfo, groupParent, 4);
SLOT(LWChannelInfo, channelParent, 5);
SLOT(LWChannelInfo, channelType, 6);
SLOT(LWChannelInfo, channelEvaluate, 7);
SLOT(LWChannelInfo, channelEnvelope, 8);
SLOT(LWChannelInfo, setChannelEvent, 9);
SLOT(LWChannelInfo, server, 10);
SLOT(LWChannelInfo, serverFlags, 11);
SLOT(LWChannelInfo, serverInstance, 12);
SLOT(LWChannelInfo, serverApply, 13);
SLOT(LWChannelInfo, serverRemove, 14);
SIZE(LWChannelInfo, 15 * 8);

/* ---------------------------------------------------- envelopes (§4.6) */
SLOT(LWEnvelopeFuncs, create, 0);
SLOT(LWEnvelopeFuncs, destroy, 1);
SLOT(LWEnvelopeFuncs, createGroup, 2);
SLOT(LWEnvelopeFuncs, destroyGroup, 3);
SLOT(LWEnvelopeFuncs, copy, 4);
SLOT(LWEnvelopeFuncs, load, 5);
SLOT(LWEnvelopeFuncs, save, 6);
SLOT(LWEnvelopeFuncs, evaluate, 7);
SLOT(LWEnvelopeFuncs, edit, 8);
SLOT(LWEnvelopeFuncs, envAge, 9);
SLOT(LWEnvelopeFuncs, createKey, 10);
SLOT(LWEnvelopeFuncs, destroyKey, 11);
SLOT(LWEnvelopeFuncs, findKey, 12);
SLOT(LWEnvelopeFuncs, nextKey, 13);
SLOT(LWEnvelopeFuncs, prevKey, 14);
SLOT(LWEnvelopeFuncs, keySet, 15);
SLOT(LWEnvelopeFuncs, keyGet, 16);
SLOT(LWEnvelopeFuncs, setEnvEvent, 17);
SLOT(LWEnvelopeFuncs, egSet, 18);
SLOT(LWEnvelopeFuncs, egGet, 19);
/* Twenty slots of 8 bytes; egGet in slot 19 starts at 152 and ends the table at 160. */
SIZE(LWEnvelopeFuncs, 160);
OFF(LWEnvelopeFuncs, copy, 32);
OFF(LWEnvelopeFuncs, evaluate, 56);
OFF(LWEnvelopeFuncs, createKey, 80);
OFF(LWEnvelopeFuncs, nextKey, 104);
OFF(LWEnvelopeFuncs, keyGet, 128);
OFF(LWEnvelopeFuncs, setEnvEvent, 136);
/* Layout checks cannot see a renumbered constant, since the members keep their places. These
   values cross between plug-in and host as bare integers, so both sides must agree on them. */
_Static_assert(LWKEY_SHAPE == 2 && LWKEY_PARAM_3 == 9, "key tags");
_Static_assert(LWEEVNT_KEY_TIME == 4 && LWCEVNT_VALUE == 5 && LWEEVNT_RENAME == 9, "events");
_Static_assert(LWET_FLOAT == 2 && LWET_ANGLE == 5, "envelope types");

/* ----------------------------------------------------- textures (§4.7) */
SLOT(LWTextureFuncs, contextCreate, 0);
SLOT(LWTextureFuncs, contextDestroy, 1);
SLOT(LWTextureFuncs, contextAddParam, 2);
/* The three context functions come first, so create is in slot 3, at byte 24. The host's own table
   names its entries instead of counting them, and so depends on the header having this order. */
SLOT(LWTextureFuncs, create, 3);
SLOT(LWTextureFuncs, destroy, 4);
SLOT(LWTextureFuncs, copy, 5);
SLOT(LWTextureFuncs, newtime, 6);
SLOT(LWTextureFuncs, cleanup, 7);
SLOT(LWTextureFuncs, load, 8);
SLOT(LWTextureFuncs, save, 9);
SLOT(LWTextureFuncs, evaluate, 10);
SLOT(LWTextureFuncs, setEnvGroup, 11);
SLOT(LWTextureFuncs, firstLayer, 12);
SLOT(LWTextureFuncs, lastLayer, 13);
SLOT(LWTextureFuncs, nextLayer, 14);
SLOT(LWTextureFuncs, layerAdd, 15);
SLOT(LWTextureFuncs, layerSetType, 16);
SLOT(LWTextureFuncs, layerType, 17);
SLOT(LWTextureFuncs, layerEvaluate, 18);
SLOT(LWTextureFuncs, layerEnvGroup, 19);
SLOT(LWTextureFuncs, setParam, 20);
SLOT(LWTextureFuncs, getParam, 21);
SLOT(LWTextureFuncs, evaluateUV, 22);
SLOT(LWTextureFuncs, noise, 23);
/* The host fills userData here and name in slot 27, with envGroup and texture between them. */
SLOT(LWTextureFuncs, userData, 24);
SLOT(LWTextureFuncs, envGroup, 25);
SLOT(LWTextureFuncs, texture, 26);
SLOT(LWTextureFuncs, name, 27);
SLOT(LWTextureFuncs, type, 28);
SLOT(LWTextureFuncs, context, 29);
SIZE(LWTextureFuncs, 30 * 8);

/* ---------------------------------------------------- micropol (§4.8) */
OFF(LWMicropol, oPos, 0);
/* The six leading vectors are 24 bytes each, so they start at multiples of 24 and end at 144,
   where the single 8-byte values begin. */
OFF(LWMicropol, wPos, 24);
OFF(LWMicropol, oScl, 48);
OFF(LWMicropol, gNorm, 72);
OFF(LWMicropol, wNorm, 96);
OFF(LWMicropol, ray, 120);
OFF(LWMicropol, bumpHeight, 144);
OFF(LWMicropol, txVal, 152);
OFF(LWMicropol, spotSize, 160);
OFF(LWMicropol, raySource, 168);
OFF(LWMicropol, rayLength, 192);
OFF(LWMicropol, cosine, 200);
/* Each transform spans 72 bytes, the room of nine doubles: 208 plus 72 gives wXfrm at 280, and
   another 72 gives objID at 352. */
OFF(LWMicropol, oXfrm, 208);
OFF(LWMicropol, wXfrm, 280);
OFF(LWMicropol, objID, 352);
OFF(LWMicropol, srfID, 360);
/* Four 8-byte point ids fill 32 bytes up to 400, four 4-byte weights fill 16 up to 416, and four
   12-byte float positions fill 48 up to 464. */
OFF(LWMicropol, verts, 368);
OFF(LWMicropol, weights, 400);
OFF(LWMicropol, vertsWPos, 416);
/* Four 4-byte values in a row bring the offset from 464 to 480, already a multiple of 8, so the
   function pointers follow without padding. */
OFF(LWMicropol, polNum, 464);
OFF(LWMicropol, oAxis, 468);
OFF(LWMicropol, wAxis, 472);
OFF(LWMicropol, context, 476);
OFF(LWMicropol, illuminate, 480);
OFF(LWMicropol, rayTrace, 488);
OFF(LWMicropol, rayCast, 496);
OFF(LWMicropol, rayShade, 504);
OFF(LWMicropol, userData, 512);
OFF(LWMicropol, polygon, 520);
OFF(LWMicropol, VertexIndexes, 528);
SIZE(LWMicropol, 536);

/* ----------------------------------------------- texture editor (§4.9) */
SLOT(LWTxtrEdFuncs, subscribe, 0);
SLOT(LWTxtrEdFuncs, unsubscribe, 1);
SLOT(LWTxtrEdFuncs, open, 2);
SLOT(LWTxtrEdFuncs, setTexture, 3);
SLOT(LWTxtrEdFuncs, setPosition, 4);
/* Two setters stand between open and close, which is why close is in slot 5 and not 3. */
SLOT(LWTxtrEdFuncs, close, 5);
SLOT(LWTxtrEdFuncs, isOpen, 6);
SLOT(LWTxtrEdFuncs, refresh, 7);
SLOT(LWTxtrEdFuncs, currentLayer, 8);
SLOT(LWTxtrEdFuncs, selectAdd, 9);
SLOT(LWTxtrEdFuncs, selectRem, 10);
SLOT(LWTxtrEdFuncs, selectClr, 11);
SLOT(LWTxtrEdFuncs, selectFirst, 12);
SLOT(LWTxtrEdFuncs, selectNext, 13);
SLOT(LWTxtrEdFuncs, setGradientAutoSize, 14);
SIZE(LWTxtrEdFuncs, 15 * 8);

/* ----------------------------------------------------- messages (§4.10) */
SLOT(LWMessageFuncs, info, 0);
SLOT(LWMessageFuncs, error, 1);
SLOT(LWMessageFuncs, warning, 2);
SLOT(LWMessageFuncs, okCancel, 3);
SLOT(LWMessageFuncs, yesNo, 4);
SLOT(LWMessageFuncs, yesNoCan, 5);
SLOT(LWMessageFuncs, yesNoAll, 6);
SIZE(LWMessageFuncs, 56);

/* --------------------------------------------------- scene info (§4.11) */
OFF(LWSceneInfo, name, 0);
OFF(LWSceneInfo, filename, 8);
/* Seven 4-byte values follow the two string pointers, from byte 16 up to 44. */
OFF(LWSceneInfo, numPoints, 16);
OFF(LWSceneInfo, numPolygons, 20);
OFF(LWSceneInfo, renderType, 24);
OFF(LWSceneInfo, renderOpts, 28);
OFF(LWSceneInfo, frameStart, 32);
OFF(LWSceneInfo, frameEnd, 36);
OFF(LWSceneInfo, frameStep, 40);
/* The double needs a multiple of 8, so 4 bytes of padding follow frameStep and move it from 44 to
   48. */
OFF(LWSceneInfo, framesPerSecond, 48);
OFF(LWSceneInfo, frameWidth, 56);
OFF(LWSceneInfo, frameHeight, 60);
OFF(LWSceneInfo, pixelAspect, 64);
OFF(LWSceneInfo, minSamplesPerPixel, 72);
OFF(LWSceneInfo, maxSamplesPerPixel, 76);
/* Four 4-byte region limits fill bytes 80 to 95. */
OFF(LWSceneInfo, limitedRegion, 80);
OFF(LWSceneInfo, recursionDepth, 96);
/* recursionDepth ends at 100, and padding moves the 8-byte camera id to 104. */
OFF(LWSceneInfo, renderCamera, 104);
OFF(LWSceneInfo, numThreads, 112);
/* numThreads ends at 116; the record is padded to 120 to keep its 8-byte alignment. */
SIZE(LWSceneInfo, 120); /* the "3" record */

/* ------------------------------------------------------- panels (§4.12) */
SLOT(LWPanelFuncs, create, 0);
SLOT(LWPanelFuncs, destroy, 1);
SLOT(LWPanelFuncs, open, 2);
SLOT(LWPanelFuncs, handle, 3);
SLOT(LWPanelFuncs, draw, 4);
SLOT(LWPanelFuncs, close, 5);
SLOT(LWPanelFuncs, get, 6);
SLOT(LWPanelFuncs, set, 7);
SLOT(LWPanelFuncs, addControl, 8);
SLOT(LWPanelFuncs, nextControl, 9);
/* The ten functions end at byte 80. Data pointers follow, so plain offsets are used from here;
   drawFuncs takes 8 bytes and so refers to the 72-byte table below instead of containing it. */
OFF(LWPanelFuncs, drawFuncs, 80);
OFF(LWPanelFuncs, user_data, 88);
OFF(LWPanelFuncs, globalFun, 96);
SIZE(LWPanelFuncs, 104);

SLOT(DrawFuncs, drawPixel, 0);
SLOT(DrawFuncs, drawRGBPixel, 1);
SLOT(DrawFuncs, drawLine, 2);
SLOT(DrawFuncs, drawBox, 3);
SLOT(DrawFuncs, drawRGBBox, 4);
SLOT(DrawFuncs, drawBorder, 5);
SLOT(DrawFuncs, textWidth, 6);
SLOT(DrawFuncs, drawText, 7);
SLOT(DrawFuncs, dispMetrics, 8);
SIZE(DrawFuncs, 72);

OFF(LWDisplayMetrics, width, 0);
OFF(LWDisplayMetrics, height, 4);
OFF(LWDisplayMetrics, pixX, 8);
OFF(LWDisplayMetrics, pixY, 12);
OFF(LWDisplayMetrics, maxColors, 16);
OFF(LWDisplayMetrics, depth, 20);
OFF(LWDisplayMetrics, textHeight, 24);
OFF(LWDisplayMetrics, textAscent, 28);
/* Eight 4-byte values without padding, so the size is 8 times 4. */
SIZE(LWDisplayMetrics, 32);

SLOT(LWControl, draw, 0);
SLOT(LWControl, get, 1);
SLOT(LWControl, set, 2);
/* Private data comes last here, unlike in the instance and mesh tables, so the functions start at
   slot 0. */
SLOT(LWControl, priv_data, 3);
SIZE(LWControl, 32);

/* A union is as large as its largest member, here the float vector at 40 bytes. Code that handles
   arrays of values steps by 40 even when the entries hold a 12-byte integer. */
SIZE(LWValue, 40);
_Static_assert(_Alignof(LWValue) == 8, "LWValue aligned to 8");
/* The members share byte 0, so the type can be read through any of them before choosing which one
   applies. */
OFF(LWValue, type, 0);
OFF(LWValue, str, 0);
OFF(LWValue, intv, 0);
OFF(LWValue, flt, 0);
OFF(LWValue, ivec, 0);
OFF(LWValue, fvec, 0);
OFF(LWValue, ptr, 0);
OFF(LWValue, cust, 0);
OFF(LWValString, type, 0);
/* The buffer pointer skips 4 bytes of padding after the 4-byte type. The size comes to 24 because
   the record is again padded at its end to a multiple of 8. */
OFF(LWValString, buf, 8);
OFF(LWValString, bufLen, 16);
SIZE(LWValString, 24);
OFF(LWValInt, type, 0);
/* With 4-byte members there is no padding, so value follows the type directly, while the double in
   the float record below has to wait until byte 8. */
OFF(LWValInt, value, 4);
OFF(LWValInt, defVal, 8);
SIZE(LWValInt, 12);
OFF(LWValFloat, type, 0);
OFF(LWValFloat, value, 8);
OFF(LWValFloat, defVal, 16);
SIZE(LWValFloat, 24);
OFF(LWValIVector, type, 0);
OFF(LWValIVector, val, 4);
/* Three integers run from 4 to 16, and one default serves the whole vector: 4 bytes are left for
   it before the end at 20. */
OFF(LWValIVector, defVal, 16);
SIZE(LWValIVector, 20);
OFF(LWValFVector, type, 0);
OFF(LWValFVector, val, 8);
/* The float vector takes 24 bytes from 8 to 32, and its single default takes the last 8. */
OFF(LWValFVector, defVal, 32);
SIZE(LWValFVector, 40);
OFF(LWValPointer, type, 0);
OFF(LWValPointer, ptr, 8);
SIZE(LWValPointer, 16);
OFF(LWValCustom, type, 0);
OFF(LWValCustom, val, 4);
SIZE(LWValCustom, 20);

/* The tree variant sets the size of this union: its last pointer starts at 40 and ends at 48. The
   other variants checked here end sooner, so adding a member to tree would enlarge every
   descriptor. */
SIZE(LWPanControlDesc, 48);
_Static_assert(_Alignof(LWPanControlDesc) == 8, "LWPanControlDesc aligned to 8");
OFF(LWPanControlDesc, type, 0);
/* Each variant repeats the type at byte 0, so a 4-byte width can follow at 4, while a pointer such
   as choice.items is pushed to 8. */
OFF(LWPanControlDesc, string.width, 4);
OFF(LWPanControlDesc, choice.items, 8);
OFF(LWPanControlDesc, choice.vertical, 16);
OFF(LWPanControlDesc, text.text, 8);
OFF(LWPanControlDesc, range.width, 4);
OFF(LWPanControlDesc, range.min, 8);
OFF(LWPanControlDesc, range.max, 12);
OFF(LWPanControlDesc, area.width, 4);
OFF(LWPanControlDesc, area.height, 8);
OFF(LWPanControlDesc, lwitem.global, 8);
OFF(LWPanControlDesc, lwitem.itemType, 16);
OFF(LWPanControlDesc, lwitem.list, 24);
OFF(LWPanControlDesc, lwitem.count, 32);
/* count and width share one 8-byte unit at 32 and 36, so this variant ends at 40. */
OFF(LWPanControlDesc, lwitem.width, 36);
OFF(LWPanControlDesc, popup.width, 4);
OFF(LWPanControlDesc, popup.countFn, 8);
OFF(LWPanControlDesc, popup.nameFn, 16);
OFF(LWPanControlDesc, listbox.width, 4);
OFF(LWPanControlDesc, listbox.visItems, 8);
OFF(LWPanControlDesc, listbox.top, 12);
/* Type, width, visItems and top fill exactly 16 bytes, so the first callback needs no padding. In
   xpanel and tree there are three such values, and 4 bytes of padding precede the pointer at 16. */
OFF(LWPanControlDesc, listbox.countFn, 16);
OFF(LWPanControlDesc, listbox.nameFn, 24);
OFF(LWPanControlDesc, xpanel.width, 4);
OFF(LWPanControlDesc, xpanel.height, 8);
OFF(LWPanControlDesc, xpanel.xpan, 16);
OFF(LWPanControlDesc, tree.width, 4);
OFF(LWPanControlDesc, tree.height, 8);
OFF(LWPanControlDesc, tree.countFn, 16);
OFF(LWPanControlDesc, tree.leafFn, 24);
OFF(LWPanControlDesc, tree.infoFn, 32);
OFF(LWPanControlDesc, tree.moveFn, 40);
OFF(LWPanControlDesc, multiList.width, 4);
OFF(LWPanControlDesc, multiList.visItems, 8);
OFF(LWPanControlDesc, multiList.top, 12);
OFF(LWPanControlDesc, multiList.countFn, 16);
OFF(LWPanControlDesc, multiList.nameFn, 24);
OFF(LWPanControlDesc, multiList.colWidth, 32);

/* Tag, mode and flag values. */
_Static_assert(PAN_USERDRAW == 7 && PAN_TITLE == 11 && PAN_USERDATA == 12 && PAN_USERKEYS == 13 &&
                   PAN_MOUSEBUTTON == 15 && PAN_VERSION == 18 && PAN_RESULT == 19 &&
                   PAN_USERKEYUPS == 21 && PAN_QUALIFIERS == 22 && PAN_MOUSEWHEEL == 24,
               "pTag values");
/* Selected values pin the numbering: a tag inserted earlier in the enum would move the later ones
   and fail here. */
_Static_assert(CTL_VALUE == 4 && CTL_FLAGS == 12 && CTL_USEREVENT == 14 && CTL_LABEL == 15 &&
                   CTL_USERDATA == 16 && CTL_PANEL == 17 && CTL_RANGEMIN == 19 &&
                   CTL_ACTIVATE == 21 && CTL_MOUSEBUTTON == 22,
               "cTag values");
_Static_assert(DR_ERASE == 0 && DR_RENDER == 1 && DR_GHOST == 2 && DR_REFRESH == 3, "DrMode");
/* These flags are single bits, so they can be combined with OR: a frame with abort is 4 + 32 = 36. */
_Static_assert(PANF_FRAME == 4 && PANF_ABORT == 32 && PANF_NOBUTT == 64 && PANF_RESIZE == 128,
               "PANF_ values");
/* The button is a two-bit field, not one bit per button: right is 96, which is left and middle
   together. Code must mask with 96 and compare, because testing the left bit alone also matches
   the right button. MOUSE_DOWN is a separate bit. */
_Static_assert(MOUSE_LEFT == 32 && MOUSE_MID == 64 && MOUSE_RIGHT == 96 && MOUSE_DOWN == 128,
               "qualifier values");
_Static_assert(LWT_CHOICE == 9 && LWT_RANGE == 15 && LWT_AREA == 19 && LWT_MLIST == 22 &&
                   LWT_POINTER == 23,
               "LWType values");

/* --------------------------------------------------- block I/O (§4.13) */
OFF(LWBlockIdent, id, 0);
/* The id is a 4-byte LWID, so 4 bytes of padding come before the token pointer. */
OFF(LWBlockIdent, token, 8);
SIZE(LWBlockIdent, 16);

OFF(LWSaveState, ioMode, 0);
OFF(LWSaveState, writeData, 8);
/* ioMode and writeData occupy the first 16 bytes, which count as slots 0 and 1, so the functions
   start at slot 2. */
SLOT(LWSaveState, write, 2);
SLOT(LWSaveState, writeI1, 3);
SLOT(LWSaveState, writeI2, 4);
SLOT(LWSaveState, writeI4, 5);
SLOT(LWSaveState, writeU1, 6);
SLOT(LWSaveState, writeU2, 7);
SLOT(LWSaveState, writeU4, 8);
SLOT(LWSaveState, writeFP, 9);
SLOT(LWSaveState, writeStr, 10);
SLOT(LWSaveState, writeID, 11);
SLOT(LWSaveState, beginBlk, 12);
SLOT(LWSaveState, endBlk, 13);
SLOT(LWSaveState, depth, 14);
/* The double writer comes after depth, apart from the other value writers, so it cannot be found
   by counting on from writeFP. */
SLOT(LWSaveState, writeDP, 15);
SIZE(LWSaveState, 128);

OFF(LWLoadState, ioMode, 0);
OFF(LWLoadState, readData, 8);
/* The readers mirror the writers slot for slot, with findBlk where the save record has beginBlk. A
   change to one record therefore has to be matched in the other. */
SLOT(LWLoadState, read, 2);
SLOT(LWLoadState, readI1, 3);
SLOT(LWLoadState, readI2, 4);
SLOT(LWLoadState, readI4, 5);
SLOT(LWLoadState, readU1, 6);
SLOT(LWLoadState, readU2, 7);
SLOT(LWLoadState, readU4, 8);
SLOT(LWLoadState, readFP, 9);
SLOT(LWLoadState, readStr, 10);
SLOT(LWLoadState, readID, 11);
SLOT(LWLoadState, findBlk, 12);
SLOT(LWLoadState, endBlk, 13);
SLOT(LWLoadState, depth, 14);
SLOT(LWLoadState, readDP, 15);
SIZE(LWLoadState, 128);
/* Byte offsets again, as a cross-check on SLOT: readI4 in slot 5 is 40 and readDP in slot 15 is
   120. */
OFF(LWLoadState, readI4, 40);
OFF(LWLoadState, readFP, 72);
OFF(LWLoadState, readStr, 80);
OFF(LWLoadState, readDP, 120);

/* Every check above is made by the compiler; running the program only
 * reports which model it was built for. */
int main(void) {
  /* Reaching this line means that the assertions held, since a failed one leaves no program to
     run. */
  printf("host_services.h matches the SDK layout for %s\n", MODEL);
  return 0;
}
