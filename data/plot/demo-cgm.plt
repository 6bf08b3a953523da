#pcgm.dev
#dThe demo drawing as a CGM metafile
D DEMO PARTS  BRACKET         A    n
