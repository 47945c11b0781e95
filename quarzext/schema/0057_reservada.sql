-- Reserved: changes nothing.
EXECUTE BLOCK AS BEGIN END;
