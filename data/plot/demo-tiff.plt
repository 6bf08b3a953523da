#ptiff.dev
#dThe demo drawing as a TIFF image
D DEMO PARTS  BRACKET         A    n
