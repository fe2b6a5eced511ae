/*
 * The boundary between the plug-in and its host.
 *
 * Plain C declarations: the host fills these records and tables, the plug-in
 * calls them. Both sides include this one header and nothing else of each
 * other. Handles are opaque pointer types; item identifiers are 32-bit values
 * cast to LWItemID (kind in the top four bits, index below), so every service
 * that takes one must check it.
 */
#ifndef KOVA_HOST_SERVICES_H
#define KOVA_HOST_SERVICES_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- basics */

typedef unsigned int LWID;
#define LWID_(a, b, c, d)                                                      \
  ((((unsigned int)(a)) << 24) | (((unsigned int)(b)) << 16) |                 \
   (((unsigned int)(c)) << 8) | ((unsigned int)(d)))

#define LWVMAP_MORF LWID_('M', 'O', 'R', 'F')
#define LWVMAP_SPOT LWID_('S', 'P', 'O', 'T')
#define LWVMAP_WGHT LWID_('W', 'G', 'H', 'T')

typedef int LWFrame;
typedef double LWTime;
typedef double LWDVector[3];
typedef float LWFVector[3];
typedef const char *LWError;
typedef void *LWInstance;

typedef struct st_LWItem *LWItemID;
typedef struct st_LWChannel *LWChannelID;
typedef struct st_LWChanGroup *LWChanGroupID;
typedef struct st_LWEnvelope *LWEnvelopeID;
typedef struct st_LWEnvKeyframe *LWEnvKeyframeID;
typedef struct st_LWTexture *LWTextureID;
typedef struct st_LWTxtrContext *LWTxtrContextID;
typedef struct st_LWPoint *LWPntID;
typedef struct st_LWPanel *LWPanelID;
typedef struct st_LWTECltID *LWTECltID;

#define LWITEM_NULL ((LWItemID)0)

/* Kinds in the top four bits of an item identifier. */
#define LWITEMKIND_OBJECT 1u
#define LWITEMKIND_LIGHT 2u
#define LWITEMKIND_CAMERA 3u
#define LWITEMKIND_BONE 4u

/* ------------------------------------------------------------- the module */

typedef void *GlobalFunc(const char *serviceName, int useClient);
typedef int ActivateFunc(int version, GlobalFunc *global, void *local,
                         void *serverData);

#define AFUNC_OK 0
#define AFUNC_BADVERSION 1
#define AFUNC_BADGLOBAL 2

#define GFUSE_TRANSIENT 0

typedef struct st_ServerRecord {
  const char *className;
  const char *name;
  ActivateFunc *activate;
  void *tagInfo;
} ServerRecord;

#define MOD_SYSSYNC 0x04121994u
#define MOD_SYSVER 3u
#define MOD_MACHINE 0x300u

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

/* Typed items of an instance's block in the scene file. A read answers the
 * number of values it read: 0 at the end of the data or at an item of
 * another kind. */
typedef struct st_LWSaveState {
  void *writeData;
  void (*writeI4)(void *writeData, const int *values, int count);
  void (*writeFP)(void *writeData, const float *values, int count);
  void (*writeStr)(void *writeData, const char *text);
} LWSaveState;

typedef struct st_LWLoadState {
  void *readData;
  int (*readI4)(void *readData, int *values, int count);
  int (*readFP)(void *readData, float *values, int count);
  /* Reads a text into buf, at most max characters and a NUL; answers the
   * number of characters stored, or -1 when no text could be read. */
  int (*readStr)(void *readData, char *buf, int max);
} LWLoadState;

/* ------------------------------------------------------------ mesh info */

typedef struct st_LWMeshInfo LWMeshInfo;
typedef int LWPntScanFunc(void *data, LWPntID point);

struct st_LWMeshInfo {
  void *priv;
  void (*destroy)(LWMeshInfo *mesh);
  int (*numPoints)(LWMeshInfo *mesh);
  int (*numPolygons)(LWMeshInfo *mesh);
  /* Calls func for every point until it answers non-zero; answers that. */
  int (*scanPoints)(LWMeshInfo *mesh, LWPntScanFunc *func, void *data);
  void (*pntBasePos)(LWMeshInfo *mesh, LWPntID point, LWFVector pos);
  /* Selects nothing; answers the map of that type and name, or null. */
  void *(*pntVLookup)(LWMeshInfo *mesh, LWID type, const char *name);
  /* Selects the map for pntVGet (null selects none); answers its dimension. */
  int (*pntVSelect)(LWMeshInfo *mesh, void *vmap);
  /* Non-zero and the values filled when the point has a value in the
   * selected map. */
  int (*pntVGet)(LWMeshInfo *mesh, LWPntID point, float *values);
};

/* ------------------------------------------------ displacement handler */

typedef struct st_LWDisplacementAccess {
  LWDVector oPos;
  LWDVector source;
  LWPntID point;
  LWMeshInfo *info;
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

/* changeID's list holds (old, new) pairs and ends with an old of null. */
typedef struct st_LWItemFuncs {
  const LWItemID *(*useItems)(LWInstance instance);
  void (*changeID)(LWInstance instance, const LWItemID *pairs);
} LWItemFuncs;

typedef struct st_LWRenderFuncs {
  LWError (*init)(LWInstance instance, int mode);
  void (*cleanup)(LWInstance instance);
  LWError (*newTime)(LWInstance instance, LWFrame frame, LWTime time);
} LWRenderFuncs;

#define LWDMF_WORLD 1u
#define LWDMF_BEFOREBONES 2u

/* The host provides the three sub-records; activation fills them. */
typedef struct st_LWDisplacementHandler {
  LWInstanceFuncs *inst;
  LWItemFuncs *item;
  LWRenderFuncs *rend;
  void (*evaluate)(LWInstance instance, LWDisplacementAccess *access);
  unsigned int (*flags)(LWInstance instance);
} LWDisplacementHandler;

typedef struct st_LWInterface {
  void *panel;
  LWError (*options)(LWInstance instance);
  LWError (*command)(LWInstance instance, const char *text);
} LWInterface;

/* ------------------------------------------------------------ item info */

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

/* Controller codes of controller(): 0 is keyframed. */
#define LWMOTCTL_KEYFRAMES 0
#define LWMOTCTL_TARGETING 1

typedef struct st_LWItemInfo {
  /* first(kind, parent): the parent narrows bones to one object. */
  LWItemID (*first)(LWItemType type, LWItemID parent);
  LWItemID (*next)(LWItemID item);
  LWItemID (*parent)(LWItemID item);
  LWItemID (*target)(LWItemID item);
  LWItemType (*type)(LWItemID item);
  const char *(*name)(LWItemID item);
  /* Fills the vector at the time; zeros for an unknown item. */
  void (*param)(LWItemID item, LWItemParam param, LWTime time,
                LWDVector vector);
  LWChanGroupID (*chanGroup)(LWItemID item);
  /* For LWIP_ROTATION: the H, P, B controller codes. */
  void (*controller)(LWItemID item, LWItemParam param, int type[3]);
} LWItemInfo;

/* ---------------------------------------------------------- object info */

#define LWOBJECTINFO_GLOBAL "LW Object Info 4"

typedef struct st_LWObjectInfo {
  const char *(*filename)(LWItemID object);
  int (*numPoints)(LWItemID object);
  int (*numPolygons)(LWItemID object);
  /* The caller releases it with its destroy member. */
  LWMeshInfo *(*meshInfo)(LWItemID object, int frozen);
} LWObjectInfo;

#define LWOBJECTFUNCS_GLOBAL "Scene Objects 4"

/* Vertex maps of the whole scene, by type. */
typedef struct st_LWObjectFuncs {
  int (*numVMaps)(LWID type);
  const char *(*vmapName)(LWID type, int index);
  int (*vmapDim)(LWID type, int index);
} LWObjectFuncs;

/* --------------------------------------------------------- channel info */

#define LWCHANNELINFO_GLOBAL "Channel Info 2"

typedef struct st_LWChannelInfo {
  /* nextGroup(parent, group): the child of parent after group; a null
   * group asks for the first child, a null parent for the top level. */
  LWChanGroupID (*nextGroup)(LWChanGroupID parent, LWChanGroupID group);
  LWChannelID (*nextChannel)(LWChanGroupID parent, LWChannelID channel);
  const char *(*groupName)(LWChanGroupID group);
  const char *(*channelName)(LWChannelID channel);
  LWChanGroupID (*groupParent)(LWChanGroupID group);
  LWChanGroupID (*channelParent)(LWChannelID channel);
  double (*channelEvaluate)(LWChannelID channel, LWTime time);
  LWEnvelopeID (*channelEnvelope)(LWChannelID channel);
} LWChannelInfo;

/* ------------------------------------------------------------ envelopes */

#define LWENVELOPEFUNCS_GLOBAL "Animation Envelopes"

/* The envelope type the mixer creates its value curves with. */
#define LWET_KOVA_VALUE 32

typedef int LWKeyTag;
#define LWKEY_VALUE 0
#define LWKEY_TIME 1
#define LWKEY_SHAPE 2
#define LWKEY_TENSION 3
#define LWKEY_CONTINUITY 4
#define LWKEY_BIAS 5
#define LWKEY_PARAM_0 6
#define LWKEY_PARAM_1 7
#define LWKEY_PARAM_2 8
#define LWKEY_PARAM_3 9

/* Key shapes, as stored by LWKEY_SHAPE (an int). */
#define LWKS_TCB 0
#define LWKS_HERMITE 1
#define LWKS_BEZIER 2
#define LWKS_LINEAR 3
#define LWKS_STEPPED 4
#define LWKS_BEZIER2D 5

/* Events raised on an envelope's change. */
#define LWEEVNT_DESTROY 0
#define LWEEVNT_KEY_INSERT 1
#define LWEEVNT_KEY_DELETE 2
#define LWEEVNT_KEY_VALUE 3
#define LWEEVNT_KEY_TIME 4
#define LWEEVNT_CHANGED 5

typedef int LWEnvEventFunc(void *data, LWEnvelopeID envelope, int event,
                           void *eventData);

typedef struct st_LWEnvelopeFuncs {
  LWEnvelopeID (*create)(LWChanGroupID group, const char *name, int type);
  void (*destroy)(LWEnvelopeID envelope);
  LWError (*copy)(LWEnvelopeID to, LWEnvelopeID from);
  LWError (*load)(LWEnvelopeID envelope, const LWLoadState *state);
  LWError (*save)(LWEnvelopeID envelope, const LWSaveState *state);
  double (*evaluate)(LWEnvelopeID envelope, LWTime x);
  /* Opens the host's curve editor; answers non-zero when it opened. */
  int (*edit)(LWChanGroupID group, LWEnvelopeID envelope, int flags,
              void *data);
  LWEnvKeyframeID (*createKey)(LWEnvelopeID envelope, LWTime x, double value);
  void (*destroyKey)(LWEnvelopeID envelope, LWEnvKeyframeID key);
  LWEnvKeyframeID (*findKey)(LWEnvelopeID envelope, LWTime x);
  /* A null key asks for the first. */
  LWEnvKeyframeID (*nextKey)(LWEnvelopeID envelope, LWEnvKeyframeID key);
  int (*keySet)(LWEnvelopeID envelope, LWEnvKeyframeID key, LWKeyTag tag,
                void *value);
  /* Doubles for every tag but LWKEY_SHAPE, which is an int. */
  int (*keyGet)(LWEnvelopeID envelope, LWEnvKeyframeID key, LWKeyTag tag,
                void *value);
  int (*setEnvEvent)(LWEnvelopeID envelope, LWEnvEventFunc *func,
                     void *data);
} LWEnvelopeFuncs;

/* ------------------------------------------------------------- textures */

#define LWTEXTUREFUNCS_GLOBAL "Texture Functions 3"

#define TRT_VECTOR 0
#define TRT_COLOR 1
#define TRT_PERCENT 2
#define TRT_SCALAR 3
#define TRT_DISPLACEMENT 4

/* What a texture is evaluated at. */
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
  int polNum;
  int oAxis;
  int wAxis;
} LWMicropol;

typedef struct st_LWTextureFuncs {
  LWTextureID (*create)(int returnType, const char *name,
                        LWTxtrContextID context, void *userData);
  void (*destroy)(LWTextureID texture);
  void (*copy)(LWTextureID to, LWTextureID from);
  void (*load)(LWTextureID texture, const LWLoadState *state);
  void (*save)(LWTextureID texture, const LWSaveState *state);
  /* Fills colour (four doubles); answers the alpha. */
  double (*evaluate)(LWTextureID texture, LWMicropol *micropol,
                     double *colour);
  const char *(*name)(LWTextureID texture);
  void *(*userData)(LWTextureID texture);
} LWTextureFuncs;

#define LWTXTREDFUNCS_GLOBAL "Texture Editor 2"

typedef void LWTxtrEdRemoveFunc(LWTextureID texture, void *userData);
typedef void LWTxtrEdAutoSizeFunc(LWTextureID texture, void *userData,
                                  double bbox[3][2]);
typedef void LWTxtrEdEventFunc(LWTextureID texture, void *userData,
                               int eventCode);

typedef struct st_LWTxtrEdFuncs {
  LWTECltID (*subscribe)(const char *title, int flags, void *userData,
                         LWTxtrEdRemoveFunc *remove,
                         LWTxtrEdAutoSizeFunc *autoSize,
                         LWTxtrEdEventFunc *event);
  void (*unsubscribe)(LWTECltID client);
  void (*open)(LWTECltID client, LWTextureID texture, const char *title);
  void (*close)(LWTECltID client);
  int (*isOpen)(LWTECltID client);
} LWTxtrEdFuncs;

/* --------------------------------------------------------------- panels */

#define LWPANELFUNCS_GLOBAL "LWPanelServices"
#define LWXPANELFUNCS_GLOBAL "LWXPanel"

typedef struct st_LWControl LWControl;

/* One value passed to or from a panel or a control. */
typedef enum en_LWValueType {
  LWV_NONE = 0,
  LWV_INT,
  LWV_FLOAT,
  LWV_IVEC,
  LWV_FVEC,
  LWV_STR,
  LWV_PTR
} LWValueType;

typedef struct st_LWValue {
  LWValueType type;
  int intv;
  double fltv;
  int ivec[3];
  double fvec[3];
  /* LWV_STR: set copies str; get copies into str, at most bufLen - 1
   * characters. */
  char *str;
  int bufLen;
  void *ptr;
} LWValue;

typedef int DrMode;
#define DR_ERASE 0
#define DR_RENDER 1
#define DR_GHOST 2
#define DR_REFRESH 3

typedef int cTag;
#define CTL_X 0
#define CTL_Y 1
#define CTL_W 2
#define CTL_H 3
#define CTL_VALUE 4
#define CTL_HOTX 5
#define CTL_HOTY 6
#define CTL_HOTW 7
#define CTL_HOTH 8
#define CTL_LABELWIDTH 9
#define CTL_MOUSEX 10
#define CTL_MOUSEY 11
#define CTL_FLAGS 12
#define CTL_USERDRAW 13
#define CTL_USEREVENT 14
#define CTL_USERDATA 15
#define CTL_PANEL 16
#define CTL_LABEL 17
#define CTL_ACTIVATE 18
#define CTL_RANGEMIN 19
#define CTL_RANGEMAX 20

typedef int pTag;
#define PAN_X 0
#define PAN_Y 1
#define PAN_W 2
#define PAN_H 3
#define PAN_MOUSEX 4
#define PAN_MOUSEY 5
#define PAN_FLAGS 6
#define PAN_USERDATA 7
#define PAN_USERKEYS 8
#define PAN_USERCLOSE 9
#define PAN_USERDRAW 10
#define PAN_USEROPEN 11
#define PAN_MOUSEBUTTON 12
#define PAN_MOUSEMOVE 13
#define PAN_QUALIFIERS 14
#define PAN_TITLE 15
#define PAN_RESULT 16

/* Open flags. */
#define PANF_BLOCKING 1
#define PANF_CANCEL 2
#define PANF_ABORT 4
#define PANF_MOUSETRAP 8
#define PANF_PASSALLKEYS 16
#define PANF_FRAME 32
#define PANF_NOBUTT 64
#define PANF_RESIZE 128

/* Qualifier bits reported by PAN_QUALIFIERS and mouse callbacks. */
#define IQ_CTRL 1
#define IQ_SHIFT 2
#define IQ_ALT 4
#define MOUSE_LEFT 0x20
#define MOUSE_MID 0x40
#define MOUSE_RIGHT 0x80

typedef int LWDualKey;

/* Callbacks, passed through set() as an LWV_PTR value. */
typedef void LWPanHook(LWPanelID panel, void *userData);
typedef void LWPanKeyHook(LWPanelID panel, void *userData, LWDualKey key);
typedef void LWPanMouseHook(LWPanelID panel, void *userData, int qualifiers,
                            int x, int y);
typedef void LWPanDrawHook(LWPanelID panel, void *userData, DrMode mode);
typedef void LWCtlEventHook(LWControl *control, void *userData);
typedef void LWCtlDrawHook(LWControl *control, void *userData, DrMode mode);

typedef int LWPanListCountFunc(void *userData);
/* Row -1 asks for the column heading. */
typedef const char *LWPanListNameFunc(void *userData, int row, int column);
/* A width of 0 ends the columns. */
typedef int LWPanListColWidthFunc(void *userData, int column);

/* Describes a control to addControl; each kind reads the members it needs. */
typedef struct st_LWPanControlDesc {
  int width;
  int height;
  const char **items; /* null-terminated choice texts */
  int vertical;       /* choices and tabs: 0 horizontal */
  int popDown;        /* PopDownControl style */
  int min;
  int max;
  int visibleRows;
  LWPanListCountFunc *count;
  LWPanListNameFunc *name;
  LWPanListColWidthFunc *colWidth;
  int itemType;          /* item pickers: the host's item-list code */
  const char **text;     /* TextControl lines, null-terminated */
  int chars;             /* EditControl width in characters */
} LWPanControlDesc;

struct st_LWControl {
  void *priv;
  void (*draw)(LWControl *control, DrMode mode);
  void (*get)(LWControl *control, cTag tag, LWValue *value);
  void (*set)(LWControl *control, cTag tag, LWValue *value);
};

typedef struct st_LWDrawFuncs {
  void (*drawPixel)(LWPanelID panel, int colour, int x, int y);
  void (*drawRGBPixel)(LWPanelID panel, int r, int g, int b, int x, int y);
  void (*drawLine)(LWPanelID panel, int colour, int x, int y, int x2, int y2);
  void (*drawBox)(LWPanelID panel, int colour, int x, int y, int w, int h);
  void (*drawRGBBox)(LWPanelID panel, int r, int g, int b, int x, int y,
                     int w, int h);
  int (*textWidth)(LWPanelID panel, const char *text);
  int (*textHeight)(LWPanelID panel, const char *text);
  void (*drawText)(LWPanelID panel, const char *text, int colour, int x,
                   int y);
} LWDrawFuncs;

typedef struct st_LWPanelFuncs {
  LWPanelID (*create)(const char *title, void *data);
  void (*destroy)(LWPanelID panel);
  /* Answers non-zero when the panel opened (for blocking panels: OK). */
  int (*open)(LWPanelID panel, int flags);
  void (*draw)(LWPanelID panel, DrMode mode);
  void (*close)(LWPanelID panel);
  void (*get)(LWPanelID panel, pTag tag, LWValue *value);
  void (*set)(LWPanelID panel, pTag tag, LWValue *value);
  LWControl *(*addControl)(LWPanelID panel, const char *kind,
                           LWPanControlDesc *desc, const char *label);
  LWDrawFuncs *drawFuncs;
} LWPanelFuncs;

/* ------------------------------------------------ messages, scene, update */

#define LWMESSAGEFUNCS_GLOBAL "Info Messages 2"

typedef struct st_LWMessageFuncs {
  void (*info)(const char *line1, const char *line2);
  void (*error)(const char *line1, const char *line2);
  void (*warning)(const char *line1, const char *line2);
} LWMessageFuncs;

#define LWSCENEINFO_GLOBAL "LW Scene Info 3"

typedef struct st_LWSceneInfo {
  const char *name;
  const char *filename;
  int numPoints;
  int numPolygons;
  LWFrame frameStart;
  LWFrame frameEnd;
  double framesPerSecond;
} LWSceneInfo;

#define LWINSTUPDATE_GLOBAL "Instance Update"

typedef void LWInstUpdate(const char *className, LWInstance instance);

#ifdef __cplusplus
}
#endif

#endif
