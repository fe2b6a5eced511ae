/*
 * The boundary between the plug-in and its host, laid out as the host SDK's
 * binary interface (LightWave SDK 9.2 and later: no `long` in any record, so
 * the layouts are the same under LP64 and LLP64).
 *
 * Plain C declarations: the host fills these records and tables, the plug-in
 * calls them. Both sides include this one header and nothing else of each
 * other. Written in our own words from the layout facts in
 * ../shared/sdk-abi.md (member order, C types, constant values); the names are
 * the SDK's so that the tables read like the documentation.
 *
 * Rules kept throughout:
 *  - every table lists every member of the service version the plug-in asks
 *    for, in the SDK's order; members the plug-in never calls are kept as
 *    correctly typed placeholders, so every later member lands on its SDK
 *    offset (tests/abi checks each offset for both targets);
 *  - natural alignment, no packing pragmas; plain C calling convention;
 *  - handles are opaque pointer types. The SDK declares most of them as
 *    `void *`; ours are pointers to distinct incomplete structs, which have
 *    the same size and are passed the same way, but keep the kinds apart in
 *    the compiler;
 *  - input texts are `const char *` where the SDK writes `char *`: the same
 *    argument to the machine, a tighter promise to the caller;
 *  - the C enums of the SDK (tags, draw modes, key tags, events) are C enums
 *    here too: 4 bytes on both targets.
 *
 * Choices where the facts are unsure are marked [unsure] below.
 */
#ifndef KOVA_HOST_SERVICES_H
#define KOVA_HOST_SERVICES_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- basics */

typedef unsigned int LWID;
#define LWID_(a, b, c, d)                                                      \
  ((((unsigned int)(a)) << 24) | (((unsigned int)(b)) << 16) |                 \
   (((unsigned int)(c)) << 8) | ((unsigned int)(d)))

/* Vertex-map type codes: four characters, the first in the top byte. */
#define LWVMAP_PICK LWID_('P', 'I', 'C', 'K')
#define LWVMAP_WGHT LWID_('W', 'G', 'H', 'T')
#define LWVMAP_MNVW LWID_('M', 'N', 'V', 'W')
#define LWVMAP_TXUV LWID_('T', 'X', 'U', 'V')
#define LWVMAP_MORF LWID_('M', 'O', 'R', 'F')
#define LWVMAP_SPOT LWID_('S', 'P', 'O', 'T')
#define LWVMAP_RGB LWID_('R', 'G', 'B', ' ')
#define LWVMAP_RGBA LWID_('R', 'G', 'B', 'A')
#define LWVMAP_NORM LWID_('N', 'O', 'R', 'M')

typedef int LWFrame;
typedef double LWTime;
typedef double LWDVector[3];
typedef float LWFVector[3];
typedef const char *LWError; /* null: no error */
typedef void *LWInstance;
typedef unsigned short LWDualKey;
typedef int LWType;

typedef struct st_LWItem *LWItemID;
typedef struct st_LWChannel *LWChannelID;
typedef struct st_LWChanGroup *LWChanGroupID;
typedef struct st_LWEnvelope *LWEnvelopeID;
typedef struct st_LWEnvKeyframe *LWEnvKeyframeID;
typedef struct st_LWTexture *LWTextureID;
typedef struct st_LWTxtrContext *LWTxtrContextID;
typedef struct st_LWTLayer *LWTLayerID;
typedef struct st_LWPoint *LWPntID;
typedef struct st_LWPolygon *LWPolID;
typedef struct st_LWSurface *LWSurfID;
typedef struct st_LWPanel *LWPanelID;
typedef struct st_LWTECltID *LWTECltID;
typedef struct st_LWMeshIterator *LWMeshIteratorID; /* [unsure] name */
typedef void *LWXPanelID;
/* The first argument of a control's functions and hooks: the LWControl. */
typedef void *LWControlID;

#define LWITEM_NULL ((LWItemID)0)
#define LWITEM_ALL ((LWItemID)~(size_t)0)

/* Not SDK: how the simulated host numbers its items, kind in the top four
 * bits of the 32 bits an identifier carries. Only the low 32 bits of an
 * LWItemID are significant, so an identifier can be saved as an int. */
#define LWITEMKIND_OBJECT 1u
#define LWITEMKIND_LIGHT 2u
#define LWITEMKIND_CAMERA 3u
#define LWITEMKIND_BONE 4u

/* ------------------------------------------------------------- the module */

typedef void *GlobalFunc(const char *serviceName, int useMode);
typedef int ActivateFunc(int version, GlobalFunc *global, void *local,
                         void *serverData);

#define GFUSE_TRANSIENT 0
#define GFUSE_ACQUIRE 1
#define GFUSE_RELEASE 2

#define AFUNC_OK 0
#define AFUNC_BADVERSION 1
#define AFUNC_BADGLOBAL 2
#define AFUNC_BADLOCAL 3
#define AFUNC_BADAPP 4
#define AFUNC_BADAPP_SILENT 5

/* One tag of a server: a text and what it is (SRVTAG_ code or'ed with a
 * language id). An array of them ends with a tag of 0. */
typedef struct st_ServerTagInfo {
  const char *string;
  unsigned int tag;
} ServerTagInfo;

#define SRVTAG_USERNAME 0x00000u
#define SRVTAG_BUTTONNAME 0x10000u
#define SRVTAG_CMDGROUP 0x20000u
#define SRVTAG_MENU 0x30000u
#define SRVTAG_DESCRIPTION 0x40000u
#define SRVTAG_ENABLE 0x50000u
#define SRVTAG_SELECTCMD 0x60000u
#define SRVTAG_NODEGROUP 0x70000u
#define LANGID_USENGLISH 0x0409u

/* The module's servers; the array ends with a record of null className.
 * [unsure] a null tagInfo is taken as "no tags" (common practice, not
 * documented). */
typedef struct st_ServerRecord {
  const char *className;
  const char *name;
  ActivateFunc *activate;
  ServerTagInfo *tagInfo;
} ServerRecord;

#define MOD_SYSSYNC 0x04121994u
#define MOD_SYSVER 3u
/* Machine codes: Windows 0x300, Unix (older SDKs) 0x200, macOS 0x400, Linux
 * (2015 SDK) 0x500. [unsure] which a Linux x86-64 host would check; the
 * module states the Windows code on every platform. */
#define MOD_MACHINE_WIN 0x300u
#define MOD_MACHINE MOD_MACHINE_WIN

/* The one exported symbol, _mod_descrip, is an object of this type.
 * startup answers the serverData handed to every activation and to shutdown;
 * a null answer means the module failed to start. */
typedef struct st_ModuleDescriptor {
  unsigned int sysSync;
  unsigned int sysVersion;
  unsigned int sysMachine;
  void *(*startup)(void);
  void (*shutdown)(void *serverData);
  ServerRecord *serverDefs;
} ModuleDescriptor;

#define LWDISPLACEMENT_HCLASS "DisplacementHandler"
#define LWDISPLACEMENT_ICLASS "DisplacementInterface"
#define LWDISPLACEMENT_VERSION 5
#define LWINTERFACE_VERSION 4

/* ---------------------------------------------------------- saved state */

#define LWIO_BINARY 0 /* object files: big-endian binary */
#define LWIO_ASCII 1  /* scene files: text */
#define LWIO_OBJECT LWIO_BINARY
#define LWIO_SCENE LWIO_ASCII

/* A block identifier; arrays of them end with an id of 0. */
typedef struct st_LWBlockIdent {
  LWID id;
  const char *token;
} LWBlockIdent;

/* Typed items of an instance's block in the scene file. Every function takes
 * writeData (or readData) first. A read answers the number of values it
 * read: 0 at the end of the data or at an item of another kind. */
typedef struct st_LWSaveState {
  int ioMode;
  void *writeData;
  void (*write)(void *writeData, const char *bytes, int length);
  void (*writeI1)(void *writeData, const char *values, int count);
  void (*writeI2)(void *writeData, const short *values, int count);
  void (*writeI4)(void *writeData, const int *values, int count);
  void (*writeU1)(void *writeData, const unsigned char *values, int count);
  void (*writeU2)(void *writeData, const unsigned short *values, int count);
  void (*writeU4)(void *writeData, const unsigned int *values, int count);
  void (*writeFP)(void *writeData, const float *values, int count);
  void (*writeStr)(void *writeData, const char *text);
  void (*writeID)(void *writeData, const LWBlockIdent *id);
  void (*beginBlk)(void *writeData, const LWBlockIdent *id, int leaf);
  void (*endBlk)(void *writeData);
  int (*depth)(void *writeData);
  void (*writeDP)(void *writeData, const double *values, int count);
} LWSaveState;

typedef struct st_LWLoadState {
  int ioMode;
  void *readData;
  int (*read)(void *readData, char *bytes, int length);
  int (*readI1)(void *readData, char *values, int count);
  int (*readI2)(void *readData, short *values, int count);
  int (*readI4)(void *readData, int *values, int count);
  int (*readU1)(void *readData, unsigned char *values, int count);
  int (*readU2)(void *readData, unsigned short *values, int count);
  int (*readU4)(void *readData, unsigned int *values, int count);
  int (*readFP)(void *readData, float *values, int count);
  /* Reads a text into buf, at most max characters and a NUL; answers the
   * number of characters stored, or -1 when no text could be read.
   * [unsure] whether the SDK's max counts the NUL; the plug-in passes a
   * buffer one longer than max, which is safe either way. */
  int (*readStr)(void *readData, char *buf, int max);
  LWID (*readID)(void *readData, const LWBlockIdent *ids);
  LWID (*findBlk)(void *readData, const LWBlockIdent *ids);
  void (*endBlk)(void *readData);
  int (*depth)(void *readData);
  int (*readDP)(void *readData, double *values, int count);
} LWLoadState;

/* ------------------------------------------------------------ mesh info */

/* An allocated record served by the host (from LWObjectInfo.meshInfo, which
 * the caller releases with destroy, or in LWDisplacementAccess.info, which
 * the host owns). The layout of SDK 9.2 and later (size_t scan results). */
typedef struct st_LWMeshInfo LWMeshInfo;
typedef struct st_LWMeshInfo *LWMeshInfoID;

/* Scan callbacks: a non-zero answer stops the scan and is its result. */
typedef size_t LWPntScanFunc(void *data, LWPntID point);
typedef size_t LWPolScanFunc(void *data, LWPolID polygon);

/* [unsure] The event codes of mesh events are not in our facts; the SDK's
 * type is a C enum, 4 bytes. */
typedef int LWMeshEvent;
typedef int LWMeshEventFunc(void *data, LWMeshInfoID mesh, LWMeshEvent event,
                            void *eventData);

struct st_LWMeshInfo {
  void *priv; /* the host's */
  void (*destroy)(LWMeshInfoID mesh);
  int (*numPoints)(LWMeshInfoID mesh);
  int (*numPolygons)(LWMeshInfoID mesh);
  /* Calls func for every point until it answers non-zero; answers that. */
  size_t (*scanPoints)(LWMeshInfoID mesh, LWPntScanFunc *func, void *data);
  size_t (*scanPolys)(LWMeshInfoID mesh, LWPolScanFunc *func, void *data);
  void (*pntBasePos)(LWMeshInfoID mesh, LWPntID point, LWFVector pos);
  void (*pntOtherPos)(LWMeshInfoID mesh, LWPntID point, LWFVector pos);
  /* Selects nothing; answers the map of that type and name, or null. */
  void *(*pntVLookup)(LWMeshInfoID mesh, LWID type, const char *name);
  /* Selects the map for pntVGet (null selects none); answers its dimension. */
  int (*pntVSelect)(LWMeshInfoID mesh, void *vmap);
  /* Non-zero and the values filled when the point has a value in the
   * selected map. */
  int (*pntVGet)(LWMeshInfoID mesh, LWPntID point, float *values);
  LWID (*polType)(LWMeshInfoID mesh, LWPolID polygon);
  int (*polSize)(LWMeshInfoID mesh, LWPolID polygon);
  LWPntID (*polVertex)(LWMeshInfoID mesh, LWPolID polygon, int index);
  const char *(*polTag)(LWMeshInfoID mesh, LWPolID polygon, LWID tagType);
  int (*pntVPGet)(LWMeshInfoID mesh, LWPntID point, LWPolID polygon,
                  float *values);
  unsigned int (*polFlags)(LWMeshInfoID mesh, LWPolID polygon);
  int (*pntVIDGet)(LWMeshInfoID mesh, LWPntID point, float *values,
                   void *vmap);
  int (*pntVPIDGet)(LWMeshInfoID mesh, LWPntID point, LWPolID polygon,
                    float *values, void *vmap);
  /* 9.x members. [unsure] the parameters after the mesh of the normal and
   * iterator functions; never called by the plug-in. */
  int (*polTypeFlags)(LWMeshInfoID mesh, LWPolID polygon);
  int (*polBaseNormal)(LWMeshInfoID mesh, LWPolID polygon, LWFVector out);
  int (*polOtherNormal)(LWMeshInfoID mesh, LWPolID polygon, LWFVector out);
  int (*pntBaseNormal)(LWMeshInfoID mesh, LWPolID polygon, LWPntID point,
                       LWFVector out);
  int (*pntOtherNormal)(LWMeshInfoID mesh, LWPolID polygon, LWPntID point,
                        LWFVector out);
  LWMeshIteratorID (*createMeshIterator)(LWMeshInfoID mesh, int kind);
  void (*destroyMeshIterator)(LWMeshInfoID mesh, LWMeshIteratorID iterator);
  void *(*iterateMesh)(LWMeshInfoID mesh, LWMeshIteratorID iterator);
  void (*resetMeshIterator)(LWMeshInfoID mesh, LWMeshIteratorID iterator);
  int (*setMeshEvent)(LWMeshInfoID mesh, LWMeshEventFunc *func, void *data);
};

/* ------------------------------------------------ displacement handler */

typedef struct st_LWDisplacementAccess {
  LWDVector oPos;   /* read only */
  LWDVector source; /* read and written; object coordinates unless WORLD */
  LWPntID point;
  LWMeshInfo *info;
  LWDVector wNorm; /* valid only with LWDMF_NEED_NORMALS */
} LWDisplacementAccess;

/* create's context is the object item the displacement is applied to. */
typedef struct st_LWInstanceFuncs {
  void *priv;
  LWInstance (*create)(void *priv, void *context, LWError *error);
  void (*destroy)(LWInstance instance);
  LWError (*copy)(LWInstance to, LWInstance from);
  LWError (*load)(LWInstance instance, const LWLoadState *state);
  LWError (*save)(LWInstance instance, const LWSaveState *state);
  const char *(*descln)(LWInstance instance);
} LWInstanceFuncs;

typedef struct st_LWNameChangeData {
  const char *oldName;
  const char *newName;
  LWItemID id;
} LWNameChangeData;

/* useItems answers a LWITEM_NULL-terminated list, null, or LWITEM_ALL.
 * changeID's list holds (old, new) pairs and ends with an old of null.
 * changeName (SDK 8.2) is declared so that activation can set it to null
 * rather than leave it to the host. */
typedef struct st_LWItemFuncs {
  const LWItemID *(*useItems)(LWInstance instance);
  void (*changeID)(LWInstance instance, const LWItemID *pairs);
  void (*changeName)(LWInstance instance, const LWNameChangeData *change);
} LWItemFuncs;

#define LWINIT_PREVIEW 0
#define LWINIT_RENDER 1

typedef struct st_LWRenderFuncs {
  LWError (*init)(LWInstance instance, int mode);
  void (*cleanup)(LWInstance instance);
  LWError (*newTime)(LWInstance instance, LWFrame frame, LWTime time);
} LWRenderFuncs;

/* Displacement flags: at most one of the first three. */
#define LWDMF_WORLD (1u << 0)
#define LWDMF_BEFOREBONES (1u << 1)
#define LWDMF_AFTERMORPH (1u << 2)
#define LWDMF_NEED_NORMALS (1u << 3)
#define LWDMF_LAST (1u << 4) /* 2015 SDK only */

/* The host provides the three sub-records (item may be null); activation
 * fills them. */
typedef struct st_LWDisplacementHandler {
  LWInstanceFuncs *inst;
  LWItemFuncs *item;
  LWRenderFuncs *rend;
  void (*evaluate)(LWInstance instance, LWDisplacementAccess *access);
  unsigned int (*flags)(LWInstance instance);
} LWDisplacementHandler;

/* inst is set by the host and read only; panel is for xpanel interfaces and
 * stays null for a classic panel, which options opens. */
typedef struct st_LWInterface {
  LWInstance inst;
  LWXPanelID panel;
  LWError (*options)(LWInstance instance);
  LWError (*command)(LWInstance instance, const char *text);
} LWInterface;

/* ------------------------------------------------------------ item info */

/* The "3" record (7.x layout; hosts keep serving it, and newer versions
 * only add members after it). */
#define LWITEMINFO_GLOBAL "LW Item Info 3"

typedef int LWItemType;
#define LWI_OBJECT 0
#define LWI_LIGHT 1
#define LWI_CAMERA 2
#define LWI_BONE 3

typedef int LWItemParam;
#define LWIP_POSITION 1
#define LWIP_RIGHT 2
#define LWIP_UP 3
#define LWIP_FORWARD 4
#define LWIP_ROTATION 5
#define LWIP_SCALING 6
#define LWIP_PIVOT 7
#define LWIP_W_POSITION 8
#define LWIP_W_RIGHT 9
#define LWIP_W_UP 10
#define LWIP_W_FORWARD 11
#define LWIP_PIVOT_ROT 12

/* Controller codes of controller(): 0 is keyframed. Code 2 is "align to
 * path" before 9.0 and "align to velocity" from 9.0. */
#define LWMOTCTL_KEYFRAMES 0
#define LWMOTCTL_TARGETING 1
#define LWMOTCTL_ALIGN_TO_VELOCITY 2
#define LWMOTCTL_IK 3
#define LWMOTCTL_ALIGN_TO_PATH 4
#define LWMOTCTL_POLE 5
#define LWMOTCTL_SAMEITEM 6

typedef struct st_LWItemInfo {
  /* first(kind, parent): the parent narrows bones to one object. */
  LWItemID (*first)(LWItemType type, LWItemID parent);
  LWItemID (*next)(LWItemID item);
  LWItemID (*firstChild)(LWItemID parent);
  LWItemID (*nextChild)(LWItemID parent, LWItemID prevChild);
  LWItemID (*parent)(LWItemID item);
  LWItemID (*target)(LWItemID item);
  LWItemID (*goal)(LWItemID item);
  LWItemType (*type)(LWItemID item);
  const char *(*name)(LWItemID item);
  /* Fills the vector at the time; zeros for an unknown item. */
  void (*param)(LWItemID item, LWItemParam param, LWTime time,
                LWDVector vector);
  unsigned int (*limits)(LWItemID item, LWItemParam param, LWDVector min,
                         LWDVector max);
  const char *(*getTag)(LWItemID item, int index);
  void (*setTag)(LWItemID item, int index, const char *tag);
  LWChanGroupID (*chanGroup)(LWItemID item);
  const char *(*server)(LWItemID item, const char *className, int index);
  unsigned int (*serverFlags)(LWItemID item, const char *className,
                              int index);
  /* For LWIP_ROTATION: the H, P, B controller codes. */
  void (*controller)(LWItemID item, LWItemParam param, int type[3]);
  unsigned int (*flags)(LWItemID item);
  LWTime (*lookAhead)(LWItemID item);
  /* [unsure] 7.x signature; 9.6 adds a time argument. Never called. */
  double (*goalStrength)(LWItemID item);
  void (*stiffness)(LWItemID item, LWItemParam param, LWDVector stiffness);
  /* Later versions add axisLocks (7.5), maxLookSteps, reliableDistance, ...
   * here; the plug-in asks for "3" and does not declare them. */
} LWItemInfo;

/* ---------------------------------------------------------- object info */

#define LWOBJECTINFO_GLOBAL "LW Object Info 4"

typedef struct st_LWObjectInfo {
  const char *(*filename)(LWItemID object);
  int (*numPoints)(LWItemID object);
  int (*numPolygons)(LWItemID object);
  unsigned int (*shadowOpts)(LWItemID object);
  double (*dissolve)(LWItemID object, LWTime time);
  /* The caller releases it with its destroy member. */
  LWMeshInfoID (*meshInfo)(LWItemID object, int frozen);
  unsigned int (*flags)(LWItemID object);
  double (*fog)(LWItemID object, LWTime time);
  LWTextureID (*dispMap)(LWItemID object);
  LWTextureID (*clipMap)(LWItemID object);
  void (*patchLevel)(LWItemID object, int *display, int *render);
  void (*metaballRes)(LWItemID object, double *display, double *render);
  LWItemID (*boneSource)(LWItemID object);
  LWItemID (*morphTarget)(LWItemID object);
  double (*morphAmount)(LWItemID object, LWTime time);
  unsigned int (*edgeOpts)(LWItemID object);
  void (*edgeColor)(LWItemID object, LWTime time, LWDVector colour);
  int (*subdivOrder)(LWItemID object);
  double (*polygonSize)(LWItemID object, LWTime time);
  int (*excluded)(LWItemID object, LWItemID light);
} LWObjectInfo;

#define LWOBJECTFUNCS_GLOBAL "Scene Objects 4"

/* Objects and layers by index; vertex maps of the whole scene, by type
 * (type 0: all types). The "4" record has no maxPointsPerPoly. */
typedef struct st_LWObjectFuncs {
  int (*numObjects)(void);
  const char *(*filename)(int object);
  int (*maxLayers)(int object);
  int (*layerExists)(int object, int layer);
  void (*pivotPoint)(int object, int layer, LWFVector pivot);
  LWMeshInfoID (*layerMesh)(int object, int layer);
  int (*numVMaps)(LWID type);
  const char *(*vmapName)(LWID type, int index);
  int (*vmapDim)(LWID type, int index);
  LWID (*vmapType)(int index);
  const char *(*layerName)(int object, int layer);
  int (*layerVis)(int object, int layer);
  const char *(*userName)(int object);
  const char *(*refName)(int object);
} LWObjectFuncs;

/* --------------------------------------------------------- channel info */

#define LWCHANNELINFO_GLOBAL "Channel Info 2"

/* Envelope and channel types (LWET_). */
#define LWET_FLOAT 2
#define LWET_DISTANCE 3
#define LWET_PERCENT 4
#define LWET_ANGLE 5
/* Not an SDK code: the type the mixer creates its value curves with.
 * [unsure] what a host makes of it. */
#define LWET_KOVA_VALUE 32

typedef enum en_LWEnvEvent {
  LWEEVNT_DESTROY = 0,
  LWEEVNT_KEY_INSERT = 1,
  LWEEVNT_KEY_DELETE = 2,
  LWEEVNT_KEY_VALUE = 3,
  LWEEVNT_KEY_TIME = 4,
  LWCEVNT_VALUE = 5, /* channel events only */
  LWCEVNT_TRACK = 6,
  LWCEVNT_CREATE = 7,
  LWCEVNT_EDITTEST = 8,
  LWEEVNT_RENAME = 9
} LWEnvEvent;

typedef int (*LWChanEventFunc)(void *data, LWChannelID channel, int event,
                               void *eventData);

typedef struct st_LWChannelInfo {
  /* nextGroup(parent, group): the child of parent after group; a null
   * group asks for the first child, a null parent for the top level. */
  LWChanGroupID (*nextGroup)(LWChanGroupID parent, LWChanGroupID group);
  LWChannelID (*nextChannel)(LWChanGroupID parent, LWChannelID channel);
  const char *(*groupName)(LWChanGroupID group);
  const char *(*channelName)(LWChannelID channel);
  LWChanGroupID (*groupParent)(LWChanGroupID group);
  LWChanGroupID (*channelParent)(LWChannelID channel);
  int (*channelType)(LWChannelID channel);
  double (*channelEvaluate)(LWChannelID channel, LWTime time);
  LWEnvelopeID (*channelEnvelope)(LWChannelID channel);
  int (*setChannelEvent)(LWChannelID channel, LWChanEventFunc func,
                         void *data);
  const char *(*server)(LWChannelID channel, const char *className,
                        int index);
  unsigned int (*serverFlags)(LWChannelID channel, const char *className,
                              int index);
  LWInstance (*serverInstance)(LWChannelID channel, const char *className,
                               int index);
  int (*serverApply)(LWChannelID channel, const char *className,
                     const char *name, int flags);
  void (*serverRemove)(LWChannelID channel, const char *className,
                       const char *name, LWInstance instance);
} LWChannelInfo;

/* ------------------------------------------------------------ envelopes */

#define LWENVELOPEFUNCS_GLOBAL "Animation Envelopes"

typedef enum en_LWKeyTag {
  LWKEY_VALUE = 0,
  LWKEY_TIME = 1,
  LWKEY_SHAPE = 2,
  LWKEY_TENSION = 3,
  LWKEY_CONTINUITY = 4,
  LWKEY_BIAS = 5,
  LWKEY_PARAM_0 = 6,
  LWKEY_PARAM_1 = 7,
  LWKEY_PARAM_2 = 8,
  LWKEY_PARAM_3 = 9
} LWKeyTag;

/* Key shapes, as stored by LWKEY_SHAPE (an int). The SDK gives the codes
 * but no names; these names are ours. */
#define LWKS_TCB 0
#define LWKS_HERMITE 1
#define LWKS_BEZIER 2
#define LWKS_LINEAR 3
#define LWKS_STEPPED 4
#define LWKS_BEZIER2D 5

/* Whole-envelope settings of egSet/egGet; values are ints. */
typedef enum en_LWEnvTag {
  LWENVTAG_VISIBLE = 0,
  LWENVTAG_PREBEHAVE = 1,
  LWENVTAG_POSTBEHAVE = 2,
  LWENVTAG_KEYCOUNT = 3 /* get only */
} LWEnvTag;

/* For key events, eventData is the key. */
typedef int (*LWEnvEventFunc)(void *data, LWEnvelopeID envelope,
                              LWEnvEvent event, void *eventData);

typedef struct st_LWEnvelopeFuncs {
  LWEnvelopeID (*create)(LWChanGroupID group, const char *name, int type);
  void (*destroy)(LWEnvelopeID envelope);
  LWChanGroupID (*createGroup)(LWChanGroupID parent, const char *name);
  void (*destroyGroup)(LWChanGroupID group);
  LWError (*copy)(LWEnvelopeID to, LWEnvelopeID from);
  LWError (*load)(LWEnvelopeID envelope, const LWLoadState *state);
  LWError (*save)(LWEnvelopeID envelope, const LWSaveState *state);
  double (*evaluate)(LWEnvelopeID envelope, LWTime x);
  /* Opens the host's curve editor; answers non-zero when it opened. flags
   * and data are unused. */
  int (*edit)(LWChanGroupID group, LWEnvelopeID envelope, int flags,
              void *data);
  int (*envAge)(LWEnvelopeID envelope);
  LWEnvKeyframeID (*createKey)(LWEnvelopeID envelope, LWTime x, double value);
  void (*destroyKey)(LWEnvelopeID envelope, LWEnvKeyframeID key);
  LWEnvKeyframeID (*findKey)(LWEnvelopeID envelope, LWTime x);
  /* A null key asks for the first. */
  LWEnvKeyframeID (*nextKey)(LWEnvelopeID envelope, LWEnvKeyframeID key);
  LWEnvKeyframeID (*prevKey)(LWEnvelopeID envelope, LWEnvKeyframeID key);
  /* Doubles for every tag but LWKEY_SHAPE, which is an int. [unsure] the
   * C type of TIME and of the shape parameters: taken as double. */
  int (*keySet)(LWEnvelopeID envelope, LWEnvKeyframeID key, LWKeyTag tag,
                void *value);
  int (*keyGet)(LWEnvelopeID envelope, LWEnvKeyframeID key, LWKeyTag tag,
                void *value);
  int (*setEnvEvent)(LWEnvelopeID envelope, LWEnvEventFunc func, void *data);
  int (*egSet)(LWEnvelopeID envelope, LWChanGroupID group, int tag,
               void *value);
  int (*egGet)(LWEnvelopeID envelope, LWChanGroupID group, int tag,
               void *value);
} LWEnvelopeFuncs;

/* ------------------------------------------------------------- textures */

#define LWTEXTUREFUNCS_GLOBAL "Texture Functions 3"

/* Return types of a texture. */
#define TRT_VECTOR 0
#define TRT_COLOR 1
#define TRT_PERCENT 2
#define TRT_SCALAR 3
#define TRT_DISPLACEMENT 4

/* The coordinate context of a micropolygon. */
#define TCC_ANY 0
#define TCC_OBJECT 1
#define TCC_WORLD 2

/* Texture contexts (custom parameters) are not used by the plug-in. The two
 * records are passed by value; their members are not in our facts, so they
 * stay incomplete here (a declaration may name them, a call could not). */
struct st_LWTxtrParamFuncs; /* three function pointers, 24 bytes */
struct st_LWTxtrParamDesc;
typedef struct st_LWTxtrParamFuncs LWTxtrParamFuncs;
typedef struct st_LWTxtrParamDesc LWTxtrParamDesc;

/* The ray functions of a micropolygon. [unsure] their parameters: not in our
 * facts; the plug-in only zeroes these members. */
typedef int LWIlluminateFunc(LWItemID light, const LWDVector position,
                             LWDVector direction, LWDVector colour);
typedef double LWRayTraceFunc(const LWDVector position,
                              const LWDVector direction, LWDVector colour);
typedef double LWRayCastFunc(const LWDVector position,
                             const LWDVector direction);
typedef double LWRayShadeFunc(const LWDVector position,
                              const LWDVector direction, void *shaderAccess);
typedef struct st_LWVertexIndexes LWVertexIndexes;

/* What a texture is evaluated at. The caller allocates it, so it has the
 * full 9.6 size (536 bytes); zero it before filling what it knows. */
typedef struct st_LWMicropol {
  double oPos[3];
  double wPos[3];
  double oScl[3];
  double gNorm[3];
  double wNorm[3];
  double ray[3];
  double bumpHeight;
  double txVal;
  double spotSize;
  double raySource[3];
  double rayLength;
  double cosine;
  double oXfrm[9];
  double wXfrm[9];
  LWItemID objID;
  LWSurfID srfID;
  LWPntID verts[4];
  float weights[4];
  float vertsWPos[4][3];
  int polNum;
  int oAxis;
  int wAxis;
  int context; /* TCC_ */
  LWIlluminateFunc *illuminate;
  LWRayTraceFunc *rayTrace;
  LWRayCastFunc *rayCast;
  LWRayShadeFunc *rayShade;
  void *userData;
  LWPolID polygon;
  LWVertexIndexes *VertexIndexes;
} LWMicropol;

typedef struct st_LWMicropol *LWMicropolID;

typedef struct st_LWTextureFuncs {
  LWTxtrContextID (*contextCreate)(LWTxtrParamFuncs funcs);
  void (*contextDestroy)(LWTxtrContextID context);
  void (*contextAddParam)(LWTxtrContextID context, LWTxtrParamDesc param);
  LWTextureID (*create)(int returnType, const char *name,
                        LWTxtrContextID context, void *userData);
  void (*destroy)(LWTextureID texture);
  void (*copy)(LWTextureID to, LWTextureID from);
  void (*newtime)(LWTextureID texture, LWTime time, LWFrame frame);
  void (*cleanup)(LWTextureID texture);
  void (*load)(LWTextureID texture, const LWLoadState *state);
  void (*save)(LWTextureID texture, const LWSaveState *state);
  /* Fills colour and answers the alpha. [unsure] how many values it fills
   * (three for a colour); callers pass four doubles. */
  double (*evaluate)(LWTextureID texture, LWMicropolID micropol,
                     double *colour);
  void (*setEnvGroup)(LWTextureID texture, LWChanGroupID group);
  LWTLayerID (*firstLayer)(LWTextureID texture);
  LWTLayerID (*lastLayer)(LWTextureID texture);
  LWTLayerID (*nextLayer)(LWTextureID texture, LWTLayerID layer);
  LWTLayerID (*layerAdd)(LWTextureID texture, int layerType);
  void (*layerSetType)(LWTLayerID layer, int layerType);
  int (*layerType)(LWTLayerID layer);
  double (*layerEvaluate)(LWTLayerID layer, LWMicropolID micropol,
                          double *value);
  LWChanGroupID (*layerEnvGroup)(LWTLayerID layer);
  int (*setParam)(LWTLayerID layer, int tag, void *data);
  int (*getParam)(LWTLayerID layer, int tag, void *data);
  void (*evaluateUV)(LWTLayerID layer, int wAxis, int oAxis, double oPos[3],
                     double wPos[3], double uv[2]);
  double (*noise)(double p[3]);
  void *(*userData)(LWTextureID texture);
  LWChanGroupID (*envGroup)(LWTextureID texture);
  LWTextureID (*texture)(LWTLayerID layer);
  const char *(*name)(LWTextureID texture);
  int (*type)(LWTextureID texture);
  LWTxtrContextID (*context)(LWTextureID texture);
} LWTextureFuncs;

#define LWTXTREDFUNCS_GLOBAL "Texture Editor 2"

/* Editor subscription flags and event codes. */
#define TEF_USEBTN 1
#define TEF_OPACITY 2
#define TEF_BLEND 4
#define TEF_TYPE 8
#define TEF_LAYERS 16
#define TEF_ALL 31
#define TXEV_ALTER 1
#define TXEV_TRACK 2
#define TXEV_DELETE 4

typedef void LW_TxtrRemoveFunc(LWTextureID texture, void *userData);
typedef int LW_TxtrAutoSizeFunc(LWTextureID texture, void *userData,
                                double bbox[3][2]);
typedef int LW_TxtrEventFunc(LWTextureID texture, void *userData,
                             int eventCode);
typedef int LW_GradAutoSizeFunc(LWTxtrParamDesc *param, int paramNumber,
                                void *userData);

typedef struct st_LWTxtrEdFuncs {
  LWTECltID (*subscribe)(const char *title, int flags, void *userData,
                         LW_TxtrRemoveFunc *remove,
                         LW_TxtrAutoSizeFunc *autoSize,
                         LW_TxtrEventFunc *event);
  void (*unsubscribe)(LWTECltID client);
  void (*open)(LWTECltID client, LWTextureID texture, const char *title);
  void (*setTexture)(LWTECltID client, LWTextureID texture,
                     const char *title);
  void (*setPosition)(LWTECltID client, int x, int y);
  void (*close)(LWTECltID client);
  int (*isOpen)(LWTECltID client);
  int (*refresh)(LWTECltID client);
  LWTLayerID (*currentLayer)(LWTECltID client);
  int (*selectAdd)(LWTECltID client, LWTextureID texture);
  int (*selectRem)(LWTECltID client, LWTextureID texture);
  int (*selectClr)(LWTECltID client);
  LWTextureID (*selectFirst)(LWTECltID client);
  LWTextureID (*selectNext)(LWTECltID client, LWTextureID texture);
  void (*setGradientAutoSize)(LWTECltID client, LW_GradAutoSizeFunc *func);
} LWTxtrEdFuncs;

/* --------------------------------------------------------------- panels */

#define LWPANELFUNCS_GLOBAL "LWPanelServices"
#define LWXPANELFUNCS_GLOBAL "LWXPanel"
#define LWRASTERFUNCS_GLOBAL "RasterServices"
#define LWCONTEXTMENU_GLOBAL "ContextMenuServices"

/* The panels API version answered by PAN_VERSION: 19 in 7.x, 20 in 9.6. */
#define LWPANELS_API_VERSION 20

/* Value types (LWT_), the first member of every LWValue and
 * LWPanControlDesc alternative. */
#define LWT_NULL 0
#define LWT_STRING 1
#define LWT_INTEGER 2
#define LWT_FLOAT 3
#define LWT_DISTANCE 4
#define LWT_VINT 5
#define LWT_VFLOAT 6
#define LWT_VDIST 7
#define LWT_BOOLEAN 8
#define LWT_CHOICE 9
#define LWT_SURFACE 10
#define LWT_FONT 11
#define LWT_TEXT 12
#define LWT_LAYERS 13
#define LWT_CUSTOM 14
#define LWT_RANGE 15
#define LWT_LWITEM 16
#define LWT_PERCENT 17
#define LWT_POPUP 18
#define LWT_AREA 19
#define LWT_XPANEL 20
#define LWT_TREE 21
#define LWT_MLIST 22
#define LWT_POINTER 23 /* API 20 */

/* Item picker kinds beyond LWI_*. */
#define LWI_IMAGE 4
#define LWI_ANY 5

/* One value passed to or from a control: a union of type-tagged records.
 * Controls exchange pointers (user data, callbacks, items of item and
 * channel pickers) through ptr. */
typedef struct st_LWValString {
  LWType type;
  char *buf; /* set: the text; get: filled with at most bufLen - 1 chars */
  int bufLen;
} LWValString;

typedef struct st_LWValInt {
  LWType type;
  int value;
  int defVal;
} LWValInt;

typedef struct st_LWValFloat {
  LWType type;
  double value;
  double defVal;
} LWValFloat;

typedef struct st_LWValIVector {
  LWType type;
  int val[3];
  int defVal;
} LWValIVector;

typedef struct st_LWValFVector {
  LWType type;
  double val[3];
  double defVal;
} LWValFVector;

typedef struct st_LWValPointer {
  LWType type;
  void *ptr;
} LWValPointer;

typedef struct st_LWValCustom {
  LWType type;
  int val[4];
} LWValCustom;

typedef union un_LWValue {
  LWType type;
  LWValString str;
  LWValInt intv;
  LWValFloat flt;
  LWValIVector ivec;
  LWValFVector fvec;
  LWValPointer ptr;
  LWValCustom cust;
} LWValue;

/* Choice layouts. */
#define MX_HCHOICE 0
#define MX_VCHOICE 1
#define MX_POPUP 2

/* Describes a control to addControl: a union of type-tagged records; the
 * kind of control decides which one (ButtonControl: LWT_INTEGER, or LWT_AREA
 * to give a width; choices and pop-ups: LWT_CHOICE; sliders: LWT_RANGE;
 * lists: LWT_POPUP or LWT_MLIST; ...). The host fills nothing in. */
typedef struct st_LWPanStringDesc {
  LWType type;
  int width;
} LWPanStringDesc;

typedef struct st_LWPanChoiceDesc {
  LWType type;
  const char **items; /* null-terminated */
  int vertical;       /* MX_ */
} LWPanChoiceDesc;

typedef struct st_LWPanTextDesc {
  LWType type;
  const char **text; /* null-terminated lines */
} LWPanTextDesc;

typedef struct st_LWPanRangeDesc {
  LWType type;
  int width;
  int min;
  int max;
} LWPanRangeDesc;

typedef struct st_LWPanAreaDesc {
  LWType type;
  int width;
  int height;
} LWPanAreaDesc;

typedef struct st_LWPanLWItemDesc {
  LWType type;
  void *global; /* the host's GlobalFunc */
  int itemType; /* LWI_ */
  char **list;
  int count;
  int width;
} LWPanLWItemDesc;

typedef struct st_LWPanPopupDesc {
  LWType type;
  int width;
  int (*countFn)(void *userData);
  char *(*nameFn)(void *userData, int index);
} LWPanPopupDesc;

typedef struct st_LWPanListBoxDesc {
  LWType type;
  int width;
  int visItems;
  int top;
  int (*countFn)(void *userData);
  char *(*nameFn)(void *userData, int index);
} LWPanListBoxDesc;

typedef struct st_LWPanXPanelDesc {
  LWType type;
  int width;
  int height;
  void *xpan;
} LWPanXPanelDesc;

typedef struct st_LWPanTreeDesc {
  LWType type;
  int width;
  int height;
  int (*countFn)(void *userData, void *node);
  void *(*leafFn)(void *userData, void *node, int index);
  char *(*infoFn)(void *userData, void *node, int *flags);
  void (*moveFn)(void *userData, void *node, void *parent, int index);
} LWPanTreeDesc;

/* Multi-column list: nameFn's row -1 asks for the column heading; colWidth
 * answers 0 after the last column (at most 8). */
typedef struct st_LWPanMultiListBoxDesc {
  LWType type;
  int width;
  int visItems;
  int top;
  int (*countFn)(void *userData);
  char *(*nameFn)(void *userData, int row, int column);
  int (*colWidth)(void *userData, int column);
} LWPanMultiListBoxDesc;

typedef union un_LWPanControlDesc {
  LWType type;
  LWPanStringDesc string;
  LWPanChoiceDesc choice;
  LWPanTextDesc text;
  LWPanRangeDesc range;
  LWPanAreaDesc area;
  LWPanLWItemDesc lwitem;
  LWPanPopupDesc popup;
  LWPanListBoxDesc listbox;
  LWPanXPanelDesc xpanel;
  LWPanTreeDesc tree;
  LWPanMultiListBoxDesc multiList;
} LWPanControlDesc;

typedef enum en_DrMode {
  DR_ERASE = 0,
  DR_RENDER = 1,
  DR_GHOST = 2,
  DR_REFRESH = 3
} DrMode;

/* Panel attributes of get/set. */
typedef enum en_pTag {
  PAN_X = 0,
  PAN_Y = 1,
  PAN_W = 2,
  PAN_H = 3,
  PAN_MOUSEX = 4,
  PAN_MOUSEY = 5,
  PAN_FLAGS = 6,
  PAN_USERDRAW = 7,
  PAN_USERACTIVATE = 8,
  PAN_USEROPEN = 9,
  PAN_USERCLOSE = 10,
  PAN_TITLE = 11,
  PAN_USERDATA = 12,
  PAN_USERKEYS = 13, /* the key-down hook; there is no PAN_KEYFUNC */
  PAN_LWINSTANCE = 14,
  PAN_MOUSEBUTTON = 15,
  PAN_MOUSEMOVE = 16,
  PAN_PANFUN = 17,
  PAN_VERSION = 18,
  PAN_RESULT = 19,
  PAN_HOSTDISPLAY = 20,
  PAN_USERKEYUPS = 21,
  PAN_QUALIFIERS = 22,
  PAN_TO_FRONT = 23,
  PAN_MOUSEWHEEL = 24 /* API 20 */
} pTag;

/* Control attributes of get/set. */
typedef enum en_cTag {
  CTL_X = 0,
  CTL_Y = 1,
  CTL_W = 2,
  CTL_H = 3,
  CTL_VALUE = 4,
  CTL_HOTX = 5,
  CTL_HOTY = 6,
  CTL_HOTW = 7,
  CTL_HOTH = 8,
  CTL_LABELWIDTH = 9,
  CTL_MOUSEX = 10,
  CTL_MOUSEY = 11,
  CTL_FLAGS = 12,
  CTL_USERDRAW = 13,
  CTL_USEREVENT = 14,
  CTL_LABEL = 15,
  CTL_USERDATA = 16,
  CTL_PANEL = 17,
  CTL_PANFUN = 18,
  CTL_RANGEMIN = 19,
  CTL_RANGEMAX = 20,
  CTL_ACTIVATE = 21,
  CTL_MOUSEBUTTON = 22 /* API 20 */
} cTag;

/* The mouse button CTL_MOUSEBUTTON reports (API 20). */
typedef enum en_mBut {
  CTL_MOUSELEFT = 1,
  CTL_MOUSECENTER = 2,
  CTL_MOUSERIGHT = 3
} mBut;

/* Open flags. */
#define PANF_BLOCKING 1
#define PANF_CANCEL 2
#define PANF_FRAME 4
#define PANF_MOUSETRAP 8
#define PANF_PASSALLKEYS 16
#define PANF_ABORT 32
#define PANF_NOBUTT 64
#define PANF_RESIZE 128

/* handle() flags. */
#define EVNT_BLOCKING 1
#define EVNT_ALL 2

/* Control flags (CTL_FLAGS). */
#define CTLF_DISABLE 0x100
#define CTLF_GHOST CTLF_DISABLE
#define CTLF_INVISIBLE 0x200

/* Qualifier bits reported by PAN_QUALIFIERS and the mouse hooks. The right
 * button is both button bits. [unsure] MOUSE_DOWN before API 20. */
#define IQ_CTRL 1
#define IQ_SHIFT 2
#define IQ_ALT 4
#define IQ_CONSTRAIN 8
#define IQ_ADJUST 16
#define MOUSE_LEFT 32
#define MOUSE_MID 64
#define MOUSE_RIGHT 96
#define MOUSE_DOWN 128

/* Key codes of the key hooks: a character stands for itself. */
#define LWDK_F1 0x1001
#define LWDK_F2 0x1002
#define LWDK_F3 0x1003
#define LWDK_F4 0x1004
#define LWDK_F5 0x1005
#define LWDK_F6 0x1006
#define LWDK_F7 0x1007
#define LWDK_F8 0x1008
#define LWDK_F9 0x1009
#define LWDK_F10 0x100A
#define LWDK_F11 0x100B
#define LWDK_F12 0x100C
#define LWDK_SC_LEFT 0x1010
#define LWDK_SC_RIGHT 0x1011
#define LWDK_SC_UP 0x1012
#define LWDK_SC_DOWN 0x1013
#define LWDK_DELETE 0x1020
#define LWDK_HELP 0x1021
#define LWDK_RETURN 0x1022
#define LWDK_TOP_0 0x1030 /* ... TOP_9 0x1039 */
#define LWDK_PAD_0 0x1040 /* ... PAD_9 0x1049 */
#define LWDK_ALT 0x1060
#define LWDK_SHIFT 0x1061
#define LWDK_CTRL 0x1062
#define LWDK_HOME 0x108F
#define LWDK_END 0x1090
#define LWDK_PAGEUP 0x1091
#define LWDK_PAGEDOWN 0x1092

/* Hooks, handed to a panel's set() as the function pointer itself and to a
 * control's set() in an LWValue's ptr. The key hook answers 1 when it used
 * the key (API 20; in API 19 it answered nothing). */
typedef void (*LWPanHook)(LWPanelID panel, void *userData);
typedef int (*LWPanKeyHook)(LWPanelID panel, void *userData, LWDualKey key);
typedef void (*LWPanMouseHook)(LWPanelID panel, void *userData,
                               int qualifiers, int x, int y);
typedef void (*LWPanDrawHook)(LWPanelID panel, void *userData, DrMode mode);
typedef void (*LWCtlEventHook)(LWControlID control, void *userData);
typedef void (*LWCtlDrawHook)(LWControlID control, void *userData,
                              DrMode mode);

typedef struct st_LWControl {
  void (*draw)(LWControlID control, DrMode mode);
  void (*get)(LWControlID control, cTag tag, LWValue *value);
  void (*set)(LWControlID control, cTag tag, LWValue *value);
  void *priv_data; /* the host's */
} LWControl;

typedef struct st_LWDisplayMetrics {
  int width;
  int height;
  int pixX;
  int pixY;
  int maxColors;
  int depth;
  int textHeight;
  int textAscent;
} LWDisplayMetrics;

/* Palette colours: SYSTEM_Ic(i). RGB levels are 0 to 255. */
#define SYSTEM_Ic(i) (4136 + (i))

typedef struct st_DrawFuncs {
  void (*drawPixel)(LWPanelID panel, int colour, int x, int y);
  void (*drawRGBPixel)(LWPanelID panel, int r, int g, int b, int x, int y);
  void (*drawLine)(LWPanelID panel, int colour, int x, int y, int x2, int y2);
  void (*drawBox)(LWPanelID panel, int colour, int x, int y, int w, int h);
  void (*drawRGBBox)(LWPanelID panel, int r, int g, int b, int x, int y,
                     int w, int h);
  void (*drawBorder)(LWPanelID panel, int indent, int x, int y, int w, int h);
  int (*textWidth)(LWPanelID panel, const char *text);
  void (*drawText)(LWPanelID panel, const char *text, int colour, int x,
                   int y);
  /* The text height is dispMetrics()->textHeight. */
  const LWDisplayMetrics *(*dispMetrics)(void);
} DrawFuncs;

/* Panel get/set exchange the attribute itself as the void pointer: an int
 * through a pointer to it, a text, user data or hook as the pointer. */
typedef struct st_LWPanelFuncs {
  /* data: the LWPanelFuncs record itself, as the documentation passes. */
  LWPanelID (*create)(const char *title, void *data);
  void (*destroy)(LWPanelID panel);
  /* Answers non-zero when the panel opened (for blocking panels: OK). */
  int (*open)(LWPanelID panel, int flags);
  /* 0 while the panel is open, -1 when closed. */
  int (*handle)(LWPanelID panel, int flags);
  void (*draw)(LWPanelID panel, DrMode mode);
  void (*close)(LWPanelID panel);
  void (*get)(LWPanelID panel, pTag tag, void *value);
  void (*set)(LWPanelID panel, pTag tag, void *value);
  LWControl *(*addControl)(LWPanelID panel, const char *kind,
                           LWPanControlDesc *desc, const char *label);
  /* The control after the given one (null: the first). */
  LWControl *(*nextControl)(LWPanelID panel, LWControlID control);
  DrawFuncs *drawFuncs;
  void *user_data;
  /* To be set by the plug-in to the host's GlobalFunc. */
  GlobalFunc *globalFun;
} LWPanelFuncs;

/* ------------------------------------------------ messages, scene, update */

#define LWMESSAGEFUNCS_GLOBAL "Info Messages 2"

typedef struct st_LWMessageFuncs {
  void (*info)(const char *line1, const char *line2);
  void (*error)(const char *line1, const char *line2);
  void (*warning)(const char *line1, const char *line2);
  /* 1 ok, 0 cancel. */
  int (*okCancel)(const char *title, const char *line1, const char *line2);
  /* 1 yes, 0 no. */
  int (*yesNo)(const char *title, const char *line1, const char *line2);
  /* 2 yes, 1 no, 0 cancel. */
  int (*yesNoCan)(const char *title, const char *line1, const char *line2);
  /* 3 yes to all, 2 yes, 1 no, 0 cancel. */
  int (*yesNoAll)(const char *title, const char *line1, const char *line2);
} LWMessageFuncs;

#define LWSCENEINFO_GLOBAL "LW Scene Info 3"

#define LWRTYPE_WIRE 0
#define LWRTYPE_QUICK 1
#define LWRTYPE_REALISTIC 2

/* A record of data the host keeps up to date; the "3" record. */
typedef struct st_LWSceneInfo {
  const char *name;
  const char *filename;
  int numPoints;
  int numPolygons;
  int renderType;
  int renderOpts;
  LWFrame frameStart;
  LWFrame frameEnd;
  LWFrame frameStep;
  double framesPerSecond;
  int frameWidth;
  int frameHeight;
  double pixelAspect;
  int minSamplesPerPixel;
  int maxSamplesPerPixel;
  int limitedRegion[4];
  int recursionDepth;
  LWItemID (*renderCamera)(LWTime time);
  int numThreads;
} LWSceneInfo;

#define LWINSTUPDATE_GLOBAL "Instance Update"

/* The global answers a pointer to such a function. */
typedef void LWInstUpdate(const char *className, LWInstance instance);

#ifdef __cplusplus
}
#endif

#endif
